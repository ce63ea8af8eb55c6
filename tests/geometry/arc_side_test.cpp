// The nested outline of a part must hold all of the part's material, and the
// usable region of a raw panel must lie inside the panel, whichever way an
// arc bends: tested with the exact arcs of the drawing against the prepared
// polygons.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geo_test_util.h"
#include "geometry/poly.h"

namespace {

class ArcSide : public GeoTest {};

double SegmentDistance(const TH_XPOINT& a, const TH_XPOINT& b, const TH_XPOINT& p) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
  t = std::fmax(0, std::fmin(1, t));
  return GetDistance(p, P(a.X + t * dx, a.Y + t * dy));
}

// Even-odd inside test over every contour of the set, and the distance to
// the nearest element.
struct Where {
  bool inside = false;
  double edge = BIG_NUMBER;
};

Where Locate(const TH_1Polys& set, const TH_XPOINT& p) {
  Where w;
  for (const TH_1Poly& c : set.polys) {
    for (const TH_ATOM& a : c.atoms) {
      w.edge = std::fmin(w.edge, SegmentDistance(a.pt1, a.pt2, p));
      if ((a.pt1.Y > p.Y) != (a.pt2.Y > p.Y)) {
        const double x = a.pt1.X + (p.Y - a.pt1.Y) * (a.pt2.X - a.pt1.X) / (a.pt2.Y - a.pt1.Y);
        if (x > p.X) w.inside = !w.inside;
      }
    }
  }
  return w;
}

// Points along every arc of the raw drawing, ends excluded.
std::vector<TH_XPOINT> ArcSamples(const TH_1Polys& raw) {
  std::vector<TH_XPOINT> out;
  for (const TH_ATOM& a : raw[0].atoms) {
    if (a.line_type != SHAPE_ARC) continue;
    const double a1 = std::atan2(a.pt1.Y - a.pt_ori1.Y, a.pt1.X - a.pt_ori1.X);
    const double a2 = std::atan2(a.pt2.Y - a.pt_ori1.Y, a.pt2.X - a.pt_ori1.X);
    double sweep = a.clockwise ? a1 - a2 : a2 - a1;
    while (sweep <= 1e-12) sweep += 2 * PI;
    for (int k = 1; k < 200; ++k) {
      const double t = a1 + (a.clockwise ? -1 : 1) * sweep * k / 200;
      out.push_back(P(a.pt_ori1.X + a.radius1 * std::cos(t), a.pt_ori1.Y + a.radius1 * std::sin(t)));
    }
  }
  return out;
}

// A 100 x 100 L: arms 40 wide, the inner corner at (40, 40) rounded with a
// quarter fillet of radius 12 (material outside its circle), the outer
// corner at (0, 0) with a convex one of radius 10; a hole of two half
// circles and two lines (a slot) in the lower arm.
TH_1Polys FilletedL() {
  TH_1Poly raw;
  raw.AddDirectLine("", 10, 0, 100, 0);
  raw.AddDirectLine("", 100, 0, 100, 40);
  raw.AddDirectLine("", 100, 40, 52, 40);
  raw.AddArc("", 52, 52, 12, PI, 1.5 * PI);  // the inner fillet, from (40, 52) to (52, 40)
  raw.AddDirectLine("", 40, 52, 40, 100);
  raw.AddDirectLine("", 40, 100, 0, 100);
  raw.AddDirectLine("", 0, 100, 0, 10);
  raw.AddArc("", 10, 10, 10, PI, 1.5 * PI);  // convex corner from (0, 10) to (10, 0)
  raw.AddDirectLine("", 60, 15, 80, 15);
  raw.AddArc("", 80, 20, 5, -0.5 * PI, 0.5 * PI);
  raw.AddDirectLine("", 80, 25, 60, 25);
  raw.AddArc("", 60, 20, 5, 0.5 * PI, 1.5 * PI);
  TH_1Polys set;
  set.AddPoly(raw);
  return set;
}

// A 200 x 100 panel with its four corners rounded (radius 20, material
// inside the circles), a round defect of radius 8, and a half-round notch of
// radius 15 cut into its top side (material outside that circle).
TH_1Polys RoundedPanel() {
  TH_1Poly raw;
  raw.AddDirectLine("", 20, 0, 180, 0);
  raw.AddArc("", 180, 20, 20, -0.5 * PI, 0);
  raw.AddDirectLine("", 200, 20, 200, 80);
  raw.AddArc("", 180, 80, 20, 0, 0.5 * PI);
  raw.AddDirectLine("", 180, 100, 115, 100);
  raw.AddArc("", 100, 100, 15, PI, 2 * PI);  // the notch, from (85, 100) to (115, 100)
  raw.AddDirectLine("", 85, 100, 20, 100);
  raw.AddArc("", 20, 80, 20, 0.5 * PI, PI);
  raw.AddDirectLine("", 0, 80, 0, 20);
  raw.AddArc("", 20, 20, 20, PI, 1.5 * PI);
  raw.AddArc("", 60, 40, 8, 0, 2 * PI);
  raw[10].pt2 = raw[10].pt1;
  TH_1Polys set;
  set.AddPoly(raw);
  return set;
}

TEST_F(ArcSide, PreparedOutlinesBoundTheTrueArcsFromTheSafeSide) {
  struct Case {
    std::string name;
    std::function<TH_1Polys()> drawing;
    bool sheet;
    bool reversed_arcs;  // every arc stored clockwise from its other end
  };
  const std::vector<Case> cases = {
      {"part", FilletedL, false, false},
      {"part, arcs clockwise", FilletedL, false, true},
      {"panel", RoundedPanel, true, false},
      {"panel, arcs clockwise", RoundedPanel, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TH_1Polys raw = c.drawing();
    if (c.reversed_arcs)
      for (TH_ATOM& a : raw[0].atoms)
        if (a.line_type == SHAPE_ARC) a.ReversePt12();
    TH_1Polys real;
    real.GenRealRawProfile(c.sheet, 0, raw, true, ENGINE_TANGENT_ANGLE, ctx.StartTol(), &ctx.log);
    ASSERT_GE(real.length(), 2);
    int checked = 0;
    for (const TH_XPOINT& p : ArcSamples(raw)) {
      const Where w = Locate(real, p);
      // A part's true outline lies in the nested material, a panel's outside
      // the region that parts may use (on the boundary within noise).
      const bool safe = w.edge < 1e-9 || (c.sheet ? !w.inside : w.inside);
      EXPECT_TRUE(safe) << "(" << p.X << ", " << p.Y << ") " << (w.inside ? "inside" : "outside") << ", "
                        << w.edge << " from the prepared outline";
      if (!safe && ++checked > 3) break;
    }
  }
}

TEST_F(ArcSide, ChordsKeepTheElementCountOfTangents) {
  TH_1Polys raw = FilletedL();
  TH_1Polys real;
  real.GenRealRawProfile(false, 0, raw, true, ENGINE_TANGENT_ANGLE, ctx.StartTol(), &ctx.log);
  ASSERT_EQ(real.length(), 2);
  // 8 lines and two quarter arcs of 3 pieces; the slot: 2 lines, two half arcs of 5 pieces.
  EXPECT_EQ(real[0].length(), 6 + 3 + 3);
  EXPECT_EQ(real[1].length(), 2 + 5 + 5);
  // The inner fillet became chords: every corner on its circle.
  int on_fillet = 0;
  for (const TH_ATOM& a : real[0].atoms) {
    if (a.line_type == SHAPE_LINE || a.radius1 != 12) continue;
    EXPECT_NEAR(GetDistance(a.pt1, P(52, 52)), 12, 1e-9);
    EXPECT_NEAR(GetDistance(a.pt2, P(52, 52)), 12, 1e-9);
    ++on_fillet;
  }
  EXPECT_EQ(on_fillet, 3);
}

// Panels grow outwards by the blade width, parts too, so a part may touch
// the panel's edge. Around a re-entrant corner of the panel the mitred offset
// alone would let a part reach past the corner into what lies outside the
// panel: no point outside the panel may be further than the blade width from
// the region parts may not use.
TEST_F(ArcSide, BladeOffsetOfAPanelNeverLetsAPartPastAReentrantCorner) {
  const double w = 2;
  for (const double tip : {90.0, 45.0, 20.0}) {  // angle of the outside region at the corner
    SCOPED_TRACE(tip);
    // A notch of that angle cut into the top of a 200 x 100 panel, its tip at (100, 60).
    const double half = tip / 2 * PI / 180;
    const double dx = 40 * std::tan(half);
    TH_1Poly raw = PolygonOf({P(0, 0), P(200, 0), P(200, 100), P(100 + dx, 100), P(100, 60), P(100 - dx, 100),
                            P(0, 100)});
    TH_1Polys set;
    set.AddPoly(raw);
    TH_1Polys real;
    real.GenRealRawProfile(true, w, set, true, ENGINE_TANGENT_ANGLE, ctx.StartTol(), &ctx.log);
    ASSERT_EQ(real.length(), 1);
    const Where at_tip = Locate(real, P(100, 60));
    EXPECT_TRUE(!at_tip.inside || at_tip.edge <= w + 1e-9) << at_tip.edge;
    // Points outside the panel along the notch's sides, and inside the notch.
    for (int k = 1; k <= 20; ++k) {
      const double s = k * 0.5;
      for (const TH_XPOINT& p : {P(100 + s * std::sin(half), 60 + s * std::cos(half)),
                                 P(100 - s * std::sin(half), 60 + s * std::cos(half)), P(100, 60 + s)}) {
        const Where where = Locate(real, p);
        EXPECT_TRUE(!where.inside || where.edge <= w + 1e-9) << p.X << ", " << p.Y << ": " << where.edge;
      }
    }
    // The straight sides still grow by the blade width.
    const TH_XRect b = real.GetBlock();
    EXPECT_NEAR(b.Left, -w, 1e-9);
    EXPECT_NEAR(b.Right, 200 + w, 1e-9);
    EXPECT_NEAR(b.Top, -w, 1e-9);
  }
}

}  // namespace
