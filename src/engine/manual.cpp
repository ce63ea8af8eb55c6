// Manual placement: a dropped profile either stays where it was dropped or is
// docked against the edge of the layout it most nearly lies against.
#include <algorithm>
#include <cmath>

#include "engine/project.h"

namespace {

TH_XPOINT Midpoint(const TH_ATOM& e) { return TH_XPOINT{(e.pt1.X + e.pt2.X) / 2, (e.pt1.Y + e.pt2.Y) / 2}; }

// The first point of a profile: the start of the first element of its first contour.
TH_XPOINT FirstPoint(const TH_Profile& p) {
  if (p.lines_set.length() == 0 || p.lines_set[0].length() == 0) return TH_XPOINT{BIG_NUMBER, BIG_NUMBER};
  return p.lines_set[0][0].pt1;
}

}  // namespace

bool TH_Project::manual_nest_layouts(TH_Layout& p_layout, const TH_Profile& p_profile, bool b_auto_dock) {
  if (!b_auto_dock) {
    p_layout.AddProfile(p_profile);
    return true;
  }

  const TH_Profile P(p_profile);
  TH_Layout L;
  L.AddProfile(P);
  TH_Schemes D;
  if (P.lines_set.length() == 0) return false;
  const TH_1Poly& own = L.profiles[0].lines_set[0];

  // Every contour of the panel, then every contour of every placed profile.
  std::vector<const TH_1Poly*> others;
  for (const TH_1Poly& c : p_layout.container_profile.lines_set.polys) others.push_back(&c);
  for (const TH_Profile& q : p_layout.profiles.profiles) {
    for (const TH_1Poly& c : q.lines_set.polys) others.push_back(&c);
  }

  double g0 = -99999999999.0;
  for (;;) {
    double best = 99999999999.0;
    const TH_ATOM* chosen_a = nullptr;
    const TH_ATOM* chosen_b = nullptr;
    for (const TH_ATOM& a : own.atoms) {
      const double len_a = GetDistance(a.pt1, a.pt2);
      const TH_XPOINT ma = Midpoint(a);
      for (const TH_1Poly* c : others) {
        for (const TH_ATOM& b : c->atoms) {
          // The two edges run in opposite directions within 10 degrees.
          const double theta = GetAngleDiff(a.pt1, a.pt2, b.pt1, b.pt2, context.tolerance);
          if (std::fabs(theta - PI) > PI / 18) continue;
          // The mean distance of b's end points from the line of a.
          const double w = (GetTriangleArea(a.pt1, a.pt2, b.pt1) + GetTriangleArea(a.pt1, a.pt2, b.pt2)) / len_a;
          const double len_b = GetDistance(b.pt1, b.pt2);
          if (w > std::min(len_a, len_b)) continue;
          const TH_XPOINT mb = Midpoint(b);
          if (GetDistance(ma, mb) > std::max(GetDistance(a.pt1, ma), GetDistance(b.pt1, mb))) continue;
          if (w < best && w > g0) {
            chosen_a = &a;
            chosen_b = &b;
            best = w;
          }
        }
      }
    }
    if (!chosen_a) return false;

    // The layout stays, the dropped profile moves; the panel is an obstacle.
    Nest2Lines_Slide(p_layout, L, true, *chosen_b, *chosen_a, D);
    if (D.length() > 0) {
      const TH_XPOINT drop = FirstPoint(p_profile);
      double nearest = 9999999999.0;
      int pick = 0;
      for (int i = 0; i < D.length(); ++i) {
        const TH_Layout& r = *D[i];
        const double d = GetDistance(FirstPoint(r.profiles[r.profiles.length() - 1]), drop);
        if (d < nearest) {
          nearest = d;
          pick = i;
        }
      }
      p_layout.Copy(*D[pick]);
      return true;
    }
    g0 = best;
  }
}
