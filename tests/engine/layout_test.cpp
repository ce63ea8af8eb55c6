#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_test_util.h"

namespace {

class Layout : public EngineTest {};

TEST_F(Layout, CopyRulesLeaveAreaOut) {
  TH_Layout a = PanelLayout(Panel("P", {Rect(0, 0, 10, 10)}));
  a.AddProfile(Part("A", {Rect(0, 0, 1, 1)}));
  // The fields get values other than their defaults, so that a field carried over by a copy can be
  // told from one that was reset.
  a.area = 7;
  a.seed_ID = 3;
  a.nest_power = 2.5;
  a.Util = 0.5;
  a.in_MaxClosedArea = 4;
  a.in_MaxEmptyArea = 4;

  const TH_Layout fresh(a);  // a new layout: area starts at 0
  EXPECT_EQ(fresh.area, 0);
  EXPECT_EQ(fresh.seed_ID, 3);
  EXPECT_EQ(fresh.nest_power, 2.5);
  EXPECT_EQ(fresh.Util, 0.5);
  // The source holds 4, so 0 shows that the copy constructor starts this field afresh, as it does
  // area.
  EXPECT_EQ(fresh.in_MaxClosedArea, 0);
  EXPECT_EQ(fresh.profiles.length(), 1);
  EXPECT_EQ(fresh.numbers.Quantity("A"), 1);
  EXPECT_EQ(fresh.container_profile.GUID, "P");

  TH_Layout target;
  target.area = 5;
  target.Copy(a);  // Copy keeps the target's area
  EXPECT_EQ(target.area, 5);
  EXPECT_EQ(target.profiles.length(), 1);
  // Deep: changing the copy leaves the source alone.
  target.profiles[0].Name = "changed";
  target.numbers.plus_quantity("A", 4);
  EXPECT_EQ(a.profiles[0].Name, "A");
  EXPECT_EQ(a.numbers.Quantity("A"), 1);

  // Clearing resets the seed to -1 and empties profiles, ledger and panel contour, but area
  // survives, just as it survives Copy.
  target.RemoveAll();
  EXPECT_EQ(target.area, 5);
  EXPECT_EQ(target.seed_ID, -1);
  EXPECT_EQ(target.profiles.length(), 0);
  EXPECT_TRUE(target.numbers.guids_qty.empty());
  EXPECT_EQ(target.container_profile.lines_set.length(), 0);
}

// Each AddProfile places one profile and raises its ledger entry by one, so l holds A twice and B
// once. Merged into m, which already has one B, that gives 1 + 3 = 4 profiles in the order B, A,
// B, A, with both quantities at 2.
TEST_F(Layout, AddAndMergeCountInTheLedger) {
  const TH_Profile a = Part("A", {Rect(0, 0, 1, 1)});
  const TH_Profile b = Part("B", {Rect(0, 0, 2, 1)});
  TH_Layout l;
  l.AddProfile(a);
  l.AddProfile(b);
  l.AddProfile(a);
  TH_Layout m;
  m.nest_power = 9;
  m.seed_ID = 2;
  m.AddProfile(b);
  m.MergeLayout(l);
  EXPECT_EQ(m.profiles.length(), 4);
  EXPECT_EQ(m.numbers.Quantity("A"), 2);
  EXPECT_EQ(m.numbers.Quantity("B"), 2);
  EXPECT_EQ(m.nest_power, 9);  // merging places profiles only
  EXPECT_EQ(m.seed_ID, 2);
  EXPECT_EQ(m.profiles[3].GUID, "A");  // in the other's order, after its own
  // The number of profiles to add must be the one from before the merge, as the list being read is
  // also the one that grows: 4 + 4 = 8.
  m.MergeLayout(m);                    // into itself: each profile once more
  EXPECT_EQ(m.profiles.length(), 8);
  EXPECT_EQ(m.numbers.Quantity("B"), 4);
}

TEST_F(Layout, TransformMirrorUtilAndBlock) {
  TH_Layout l = PanelLayout(Panel("P", {Rect(0, 0, 10, 5)}));
  l.AddProfile(Part("A", {Rect(1, 1, 3, 2)}));
  l.AddProfile(Part("B", {Rect(4, 1, 5, 4)}));
  l.GetUtil();
  // Util is the area of the profiles over the area of the panel: 2 x 1 for A plus 1 x 3 for B,
  // over 10 x 5, which is 0.1.
  EXPECT_DOUBLE_EQ(l.Util, (2.0 + 3.0) / 50.0);

  // With false the box spans the profiles alone, x from 1 to 5; with true the panel is included
  // and widens it to 0 to 10.
  TH_XRect b = l.GetProfilesBlock(false);
  EXPECT_EQ(b.Left, 1);
  EXPECT_EQ(b.Top, 1);
  EXPECT_EQ(b.Right, 5);
  EXPECT_EQ(b.Bottom, 4);
  b = l.GetProfilesBlock(true);
  EXPECT_EQ(b.Left, 0);
  EXPECT_EQ(b.Right, 10);
  EXPECT_EQ(b.Bottom, 5);

  TH_XFORM m;
  MatrixInit(m);
  MatrixMove(m, 10, 0);
  // The matrix moves panel and profiles together, so their relative position is kept: the panel's
  // left goes from 0 to 10, the profiles' left from 1 to 11.
  l.ConvMatrix(m);
  EXPECT_EQ(l.container_profile.GetBlock().Left, 10);
  EXPECT_EQ(l.GetProfilesBlock(false).Left, 11);

  // Mirroring negates x, so the profiles' range 11 to 15 becomes -15 to -11. With the panel still
  // at 10, the profiles no longer lie on it afterwards.
  l.Mirror();  // the profiles only
  EXPECT_EQ(l.container_profile.GetBlock().Left, 10);
  EXPECT_EQ(l.GetProfilesBlock(false).Left, -15);
  EXPECT_EQ(l.GetProfilesBlock(false).Right, -11);

  // A panel without area: no division by zero.
  TH_Layout seed = SeedLayout({Part("A", {Rect(0, 0, 1, 1)})});
  seed.GetUtil();
  EXPECT_EQ(seed.Util, 0);

  const TH_Layout empty;
  // With nothing to measure the box comes back inverted, left greater than right. A caller has to
  // allow for that before taking a width from it.
  b = empty.GetProfilesBlock(false);
  EXPECT_EQ(b.Left, 9999999999999.0);
  EXPECT_EQ(b.Top, 9999999999999.0);
  EXPECT_EQ(b.Right, -9999999999999.0);
  EXPECT_EQ(b.Bottom, -9999999999999.0);
  EXPECT_EQ(empty.GetProfilesBlock(true).Left, 9999999999999.0);  // no panel contour either
}

// A single profile with the flag off turns the answer to false; a layout without profiles answers
// true.
TEST_F(Layout, CanMirrorOnlyWhenEveryProfileMay) {
  TH_Layout l;
  EXPECT_TRUE(l.GetbCanMirror());
  TH_Profile a = Part("A", {Rect(0, 0, 1, 1)});
  l.AddProfile(a);
  EXPECT_TRUE(l.GetbCanMirror());
  a.bCanMirror = false;
  l.AddProfile(a);
  EXPECT_FALSE(l.GetbCanMirror());
}

// The profile is taken by value, so the caller's one keeps its GUID. The outline is unchanged,
// which gives a different part with the same check code.
TH_Profile Relabelled(TH_Profile p, const std::string& guid) {
  p.GUID = guid;
  return p;
}

// An entry of quantity 0 must count the same as no entry when two layouts are compared.
TH_Layout WithZeroEntry(TH_Layout l) {
  l.numbers.assing_Item("Z", 0);
  return l;
}

TEST_F(Layout, Compare) {
  const TH_Profile panel = Panel("P", {Rect(0, 0, 10, 10)});
  const TH_Profile a = Part("A", {Rect(0, 0, 1, 1)});
  const TH_Profile b = Part("B", {Rect(0, 0, 2, 1)});

  auto make = [&](const std::string& material, const std::string& guid, std::vector<TH_Profile> parts) {
    TH_Layout l = PanelLayout(panel);
    l.container_profile.Material_type = material;
    l.container_profile.GUID = guid;
    for (const TH_Profile& p : parts) l.AddProfile(p);
    return l;
  };
  const TH_Layout base = make("Oak", "P", {a, Moved(b, 3, 0)});
  struct Case {
    const char* name;
    TH_Layout other;
    bool same;
  };
  const std::vector<Case> cases = {
      {"itself", base, true},
      {"profiles in another order", make("Oak", "P", {Moved(b, 3, 0), a}), true},
      {"material with blanks at the ends", make(" Oak\t", "P", {a, Moved(b, 3, 0)}), true},
      {"other material", make("Pine", "P", {a, Moved(b, 3, 0)}), false},
      {"other panel GUID", make("Oak", "Q", {a, Moved(b, 3, 0)}), false},
      {"one profile fewer", make("Oak", "P", {a}), false},
      {"moved a little (code within 1e-5)", make("Oak", "P", {a, Moved(b, 3 + 1e-8, 0)}), true},
      {"moved (code differs)", make("Oak", "P", {a, Moved(b, 3.001, 0)}), false},
      // The check codes alone are a weak key: a ledger that differs makes another layout.
      {"other parts, equal check code sum", make("Oak", "P", {Relabelled(a, "C"), Moved(b, 3, 0)}), false},
      {"a ledger entry of 0 more", WithZeroEntry(make("Oak", "P", {a, Moved(b, 3, 0)})), true},
  };
  // Both directions are checked because the two sides can hold different ledger entries. A
  // comparison that walked just one side's entries could miss a part found only on the other.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base.compare(c.other), c.same);
    EXPECT_EQ(c.other.compare(base), c.same);
  }
  EXPECT_TRUE(make("Oak", "P", {}).compare(make("Oak", "P", {})));
}

TEST_F(Layout, CutterHonoursTheHoldCircleAndHoles) {
  TH_Layout l = PanelLayout(Panel("P", {Rect(0, 0, 100, 50)}));
  l.AddProfile(Part("F", {Rect(10, 10, 30, 30), Rect(15, 15, 25, 25)}));  // a frame with a hole
  l.AddProfile(Part("A", {Rect(60, 10, 70, 20)}));
  TH_PiecesCutter c;
  auto values = [&c, this]() {
    c.Sort(ctx.tol);
    return std::vector<double>(c.X.begin(), c.X.begin() + c.length);
  };

  // Radius 0 around a point far from everything: only the panel.
  l.GetAllPiecesCutter(-BIG_NUMBER, BIG_NUMBER, Pt(500, 500), 0, true, c, true, true, ctx.tol);
  EXPECT_TRUE(l.profiles[0].b_ignore);
  EXPECT_TRUE(l.profiles[1].b_ignore);
  EXPECT_EQ(values(), (std::vector<double>{0, 100}));

  // A circle that reaches the frame only; its hole takes part when asked.
  l.GetAllPiecesCutter(-BIG_NUMBER, BIG_NUMBER, Pt(0, 20), 6, false, c, true, true, ctx.tol);
  EXPECT_FALSE(l.profiles[0].b_ignore);
  EXPECT_TRUE(l.profiles[1].b_ignore);
  EXPECT_EQ(values(), (std::vector<double>{10, 15, 25, 30}));
  l.GetAllPiecesCutter(-BIG_NUMBER, BIG_NUMBER, Pt(0, 20), 6, false, c, true, false, ctx.tol);
  EXPECT_EQ(values(), (std::vector<double>{10, 30}));

  // Appending without reset, in an x range: a value at min_x is taken, one at max_x is not.
  c.RemoveAll();
  c.Append(-5);
  l.GetAllPiecesCutter(15, 70, Pt(0, 0), BIG_NUMBER, true, c, false, true, ctx.tol);
  EXPECT_EQ(values(), (std::vector<double>{-5, 15, 25, 30, 60}));
}

TEST_F(Layout, PiecesOfAStrip) {
  TH_Layout l = PanelLayout(Panel("P", {Rect(0, 0, 100, 50)}));
  TH_PiecesCutter c;
  TH_Pieces p;
  l.GetAllPiecesCutter(-BIG_NUMBER, BIG_NUMBER, Pt(0, 0), BIG_NUMBER, true, c, true, true, ctx.tol);
  l.GetAllPieces(Pt(0, 0), BIG_NUMBER, false, 10, 20, p, true, ctx.tol);
  std::vector<double> ys;
  for (const TH_ATOM& a : p.lines.atoms) ys.push_back(a.pt1.Y);
  EXPECT_EQ(ys, (std::vector<double>{-BIG_NUMBER, 0, 50, BIG_NUMBER}));
  EXPECT_EQ(p.X1, 10);
  EXPECT_EQ(p.X2, 20);
  EXPECT_FALSE(p.lines[0].clockwise);
  EXPECT_EQ(p.lines[0].line_type, SHAPE_LINE);
  EXPECT_DOUBLE_EQ(p.GetMaxEmptyArea(), 500);

  // As a seed the panel does not count; a framed profile's hole only when asked.
  l.AddProfile(Part("F", {Rect(10, 10, 30, 30), Rect(15, 15, 25, 25)}));
  l.GetAllPiecesCutter(-BIG_NUMBER, BIG_NUMBER, Pt(0, 0), BIG_NUMBER, true, c, true, true, ctx.tol);
  l.GetAllPieces(Pt(0, 0), BIG_NUMBER, true, 15, 25, p, true, ctx.tol);
  ys.clear();
  for (const TH_ATOM& a : p.lines.atoms) ys.push_back(a.pt1.Y);
  EXPECT_EQ(ys, (std::vector<double>{10, 15, 25, 30}));
  l.GetAllPieces(Pt(0, 0), BIG_NUMBER, true, 15, 25, p, false, ctx.tol);
  EXPECT_EQ(p.lines.length(), 2);
  // An ignored profile adds nothing.
  l.profiles[0].b_ignore = true;
  l.GetAllPieces(Pt(0, 0), BIG_NUMBER, false, 15, 25, p, true, ctx.tol);
  EXPECT_EQ(p.lines.length(), 4);
}

TEST_F(Layout, OverlapTest) {
  const TH_Profile panel = Panel("P", {Rect(0, 0, 100, 50), Rect(80, 20, 90, 30)});  // a hole in the panel
  const TH_Profile sq = Part("S", {Rect(0, 0, 10, 10)});
  const TH_Profile frame = Part("F", {Rect(40, 10, 70, 40), Rect(45, 15, 65, 35)});
  struct Case {
    const char* name;
    TH_Profile tested;
    bool overlap;
  };
  const std::vector<Case> cases = {
      {"free", Moved(sq, 20, 20), false},
      {"touching the other square", Moved(sq, 10, 0), false},
      {"touching the panel edge", Moved(sq, 0, 40), false},
      {"crossing the other square", Moved(sq, 9, 5), true},
      {"one unit past the panel edge", Moved(sq, -1, 20), true},
      {"outside the panel altogether", Moved(sq, 200, 20), true},
      {"in the panel's hole", Moved(sq, 82, 22), true},
      {"inside the frame's hole", Moved(sq, 50, 20), false},
      {"across the frame", Moved(sq, 38, 20), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TH_Layout l = PanelLayout(panel);
    l.AddProfile(sq);
    l.AddProfile(frame);
    l.AddProfile(c.tested);
    const TH_Layout before(l);
    EXPECT_EQ(l.is_overlap(2, ctx.tol), c.overlap);
    EXPECT_EQ(l.profiles[2].be_overlap, c.overlap ? 2 : 1);
    EXPECT_EQ(l.profiles.length(), 3);
    EXPECT_EQ(l.profiles[2].GetJiaoYanCode(), before.profiles[2].GetJiaoYanCode());
    EXPECT_EQ(l.profiles[0].be_overlap, 0);
  }
}

// A square with a neighbour on each side, all turned alike: the test of the
// square against all four says what the tests against each one alone say.
// Apart by less than the tolerance, their corners lie within it of one
// another's abscissae; the strips must still be cut at each of them, or the
// steep sides of the turned squares are carried past their corners and read
// as crossing (tilts 0.01 and 0.3 did). Reaching a hair into a neighbour
// across a side that is not upright is seen as crossing there, alone or not.
TEST_F(Layout, APartAmongFourNeighboursOverlapsOnlyWhereOneAloneDoes) {
  const TH_Profile panel = Panel("P", {Rect(-50, -50, 80, 80)});
  for (double tilt : {0.0, 0.01, 0.3}) {
    const double c = std::cos(tilt), s = std::sin(tilt);
    auto square = [&](double x0, double y0, double x1, double y1) {
      auto at = [&](double x, double y) { return Pt(c * x - s * y, s * x + c * y); };
      return Part("N", {Ring{at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)}});
    };
    for (double gap : {0.0004, 0.0009, 0.0, -0.0004}) {
      SCOPED_TRACE("tilt " + std::to_string(tilt) + ", gap " + std::to_string(gap));
      const std::vector<TH_Profile> around = {square(0, 10, 10 - gap, 20), square(20 + gap, 10, 30, 20),
                                              square(10, 0, 20, 10 - gap), square(10, 20 + gap, 20, 30)};
      TH_Layout all = PanelLayout(panel);
      all.AddProfile(square(10, 10, 20, 20));
      bool any = false;
      for (const TH_Profile& n : around) {
        TH_Layout two = PanelLayout(panel);
        two.AddProfile(square(10, 10, 20, 20));
        two.AddProfile(n);
        any = two.is_overlap(0, ctx.tol) || any;
        all.AddProfile(n);
      }
      EXPECT_EQ(all.is_overlap(0, ctx.tol), any);
      EXPECT_EQ(any, gap < 0 && tilt > 0);
    }
  }
}

// A triangle's outline starts at its leftmost corner with the upper side, so
// in the strip that starts at that corner both sides begin at the same point
// and the sort by left ends alone may leave them upside down. The pieces must
// still bound the band from below and above, or the overlap goes unseen.
TEST_F(Layout, CornerOnTheLeftBorderKeepsItsBandTheRightWayUp) {
  const TH_Profile tri = Part("T", {Ring{Pt(0, 5), Pt(10, 10), Pt(10, 0)}});
  ASSERT_TRUE(Near(tri.lines_set[0][0].pt1, Pt(0, 5)));
  ASSERT_TRUE(Near(tri.lines_set[0][0].pt2, Pt(10, 10)));  // the upper side first

  TH_Layout l = PanelLayout(Panel("P", {Rect(-5, -5, 20, 20)}));
  l.AddProfile(tri);
  TH_PiecesCutter c;
  l.GetAllPiecesCutter(-BIG_NUMBER, BIG_NUMBER, Pt(0, 0), BIG_NUMBER, false, c, true, true, ctx.tol);
  TH_Pieces p;
  l.GetAllPieces(Pt(0, 0), BIG_NUMBER, true, 0, 10, p, true, ctx.tol);
  ASSERT_EQ(p.lines.length(), 2);
  EXPECT_EQ(p.lines[0].pt2.Y, 0);
  EXPECT_EQ(p.lines[1].pt2.Y, 10);

  // A square reaching into the triangle just right of its corner.
  l.AddProfile(Part("S", {Rect(-1, 4, 0.5, 4.9)}));
  EXPECT_TRUE(l.is_overlap(1, ctx.tol));
  EXPECT_TRUE(l.is_overlap(0, ctx.tol));
  l.profiles[1] = Part("S", {Rect(-1, 4, 0.5, 4.7)});  // below the lower side there
  EXPECT_FALSE(l.is_overlap(1, ctx.tol));
}

TEST_F(Layout, ProfileUnderAPoint) {
  TH_Layout l = PanelLayout(Panel("P", {Rect(0, 0, 100, 50)}));
  EXPECT_EQ(l.Get_profile_index_of_current_point(Pt(5, 5), ctx.tol), -1);
  l.AddProfile(Part("F", {Rect(10, 10, 30, 30), Rect(15, 15, 25, 25)}));
  l.AddProfile(Part("A", {Rect(40, 10, 50, 20)}));
  struct Case {
    TH_XPOINT pt;
    int index;
  };
  const std::vector<Case> cases = {
      {Pt(12, 20), 0},  {Pt(20, 12), 0}, {Pt(20, 20), -1},  // in the hole
      {Pt(45, 15), 1},  {Pt(5, 15), -1}, {Pt(60, 15), -1},  // left and right of everything
      {Pt(35, 15), -1}, {Pt(15, 12), -1},                   // on a crossing abscissa
      {Pt(45, 25), -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(l.Get_profile_index_of_current_point(c.pt, ctx.tol), c.index) << c.pt.X << "," << c.pt.Y;
  }
  // A profile in the frame's hole is found there.
  l.AddProfile(Part("B", {Rect(17, 17, 23, 23)}));
  EXPECT_EQ(l.Get_profile_index_of_current_point(Pt(20, 20), ctx.tol), 2);
}

TEST_F(Layout, ScreenPointToDrawing) {
  const TH_Layout l;
  // Screen values are divided by the scale and then shifted by the origin: 10 / 2 + 100 = 105 and
  // 20 / 2 + 200 = 210.
  TH_XPOINT p = l.Screen_pt_to_real_pt(2, false, 0, 10, 20, 100, 200);
  EXPECT_DOUBLE_EQ(p.X, 105);
  EXPECT_DOUBLE_EQ(p.Y, 210);
  // Flipping happens before scaling: 2 * 50 - 20 = 80, then 80 / 2 + 200 = 240.
  p = l.Screen_pt_to_real_pt(2, true, 50, 10, 20, 100, 200);  // y := 2 * 50 - 20
  EXPECT_DOUBLE_EQ(p.X, 105);
  EXPECT_DOUBLE_EQ(p.Y, 240);
}

TEST_F(Layout, HoldCircleOfOneOrTwoProfiles) {
  const TH_Profile a = Part("A", {Rect(0, 0, 30, 40)});
  const TH_Profile b = Moved(a, 100, 0);
  // The odd start value shows whether the centre was written. With no profile or with three, the
  // result is 0 and the point is left untouched, so a caller must check the radius before using
  // it.
  TH_XPOINT o = Pt(-1, -1);
  EXPECT_EQ(TH_Layout().gen_hold_data(o), 0);
  EXPECT_TRUE(Near(o, Pt(-1, -1)));
  // For one profile the circle goes round its box: half the diagonal of 30 x 40 is 25.
  EXPECT_DOUBLE_EQ(SeedLayout({a}).gen_hold_data(o), 25);
  EXPECT_TRUE(Near(o, Pt(15, 20)));
  // For two profiles the circle spans their centres, (15, 20) and (115, 20), so its radius is 50
  // and its middle (65, 20). It does not enclose the profiles themselves.
  EXPECT_DOUBLE_EQ(SeedLayout({a, b}).gen_hold_data(o), 50);
  EXPECT_TRUE(Near(o, Pt(65, 20)));
  o = Pt(-1, -1);
  EXPECT_EQ(SeedLayout({a, b, a}).gen_hold_data(o), 0);
  EXPECT_TRUE(Near(o, Pt(-1, -1)));
}

TEST_F(Layout, XorOfTwoLines) {
  auto seg = [](double x1, double y1, double x2, double y2) {
    TH_ATOM a;
    a.line_type = SHAPE_LINE;
    a.pt1 = Pt(x1, y1);
    a.pt2 = Pt(x2, y2);
    return a;
  };
  using Parts = std::vector<std::pair<double, double>>;  // x ranges of the appended pieces
  struct Case {
    const char* name;
    TH_ATOM b;
    int result;
    Parts parts;
  };
  const TH_ATOM a = seg(0, 0, 10, 0);
  const std::vector<Case> cases = {
      {"inside", seg(4, 0, 6, 0), 2, {{0, 4}, {6, 10}}},
      {"inside, reversed", seg(6, 0, 4, 0), 2, {{0, 4}, {6, 10}}},
      {"over the end", seg(5, 0, 20, 0), 1, {{0, 5}}},
      {"over the start", seg(-3, 0, 2, 0), 1, {{2, 10}}},
      {"equal", seg(0, 0, 10, 0), 0, {}},
      {"covering", seg(-1, 0, 12, 0), 0, {}},
      {"touching at an end", seg(10, 0, 20, 0), -1, {}},
      {"apart on the same line", seg(12, 0, 20, 0), -1, {}},
      {"parallel one unit apart", seg(0, 1, 10, 1), -1, {}},
      {"crossing", seg(5, -5, 5, 5), -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TH_1Poly out;
    EXPECT_EQ(TH_Layout::Xor_2_lines(a, c.b, out, ctx.tol), c.result);
    Parts got;
    for (const TH_ATOM& e : out.atoms) got.emplace_back(e.pt1.X, e.pt2.X);
    EXPECT_EQ(got, c.parts);
  }
  // A vertical pair sorts by y.
  TH_1Poly out;
  EXPECT_EQ(TH_Layout::Xor_2_lines(seg(0, 0, 0, 10), seg(0, 3, 0, 4), out, ctx.tol), 2);
  ASSERT_EQ(out.length(), 2);
  EXPECT_TRUE(Near(out[0].pt1, Pt(0, 0)) && Near(out[0].pt2, Pt(0, 3)));
  EXPECT_TRUE(Near(out[1].pt1, Pt(0, 4)) && Near(out[1].pt2, Pt(0, 10)));
}

TEST_F(Layout, Dump) {
  TH_Layout l = PanelLayout(Panel("P", {Rect(0, 0, 10, 10)}));
  l.AddProfile(Part("A", {Rect(1, 1, 2, 2)}));
  std::vector<std::string> lines;
  l.Dump(1, lines);
  // Level 1 puts four spaces before the two tags but none before the middle line, and neither the
  // panel nor the profile adds a line.
  EXPECT_EQ(lines, (std::vector<std::string>{"    [TH_Layout]", "dump Line buff:", "    [/TH_Layout]"}));
}

}  // namespace

