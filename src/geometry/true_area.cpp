#include "geometry/true_area.h"

#include <cmath>

double ArcSweep(const TH_ATOM& arc) {
  const double a1 = std::atan2(arc.pt1.Y - arc.pt_ori1.Y, arc.pt1.X - arc.pt_ori1.X);
  const double a2 = std::atan2(arc.pt2.Y - arc.pt_ori1.Y, arc.pt2.X - arc.pt_ori1.X);
  double sweep = arc.clockwise ? a1 - a2 : a2 - a1;
  while (sweep <= 0) sweep += 2 * PI;
  while (sweep > 2 * PI) sweep -= 2 * PI;
  return sweep;
}

double SignedAreaWithArcs(const TH_1Poly& contour) {
  double twice = 0;
  double segments = 0;
  for (const TH_ATOM& a : contour.atoms) {
    twice += a.pt1.X * a.pt2.Y - a.pt2.X * a.pt1.Y;
    if (a.line_type != SHAPE_ARC) continue;
    const double r = a.radius1 > 0 ? a.radius1 : GetDistance(a.pt1, a.pt_ori1);
    const double sweep = ArcSweep(a);
    const double segment = 0.5 * r * r * (sweep - std::sin(sweep));
    segments += a.clockwise ? -segment : segment;
  }
  return 0.5 * twice + segments;
}
