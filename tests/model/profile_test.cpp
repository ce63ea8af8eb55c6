#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/livecount.h"
#include "geometry/pieces.h"
#include "model/profile.h"
#include "model_test_util.h"

namespace {

class Profile : public ModelTest {};

// A 10 x 10 square from the origin with a centred 4 x 4 square hole.
TH_Profile SquareWithHole() { return ProfileOf({RectOf(0, 0, 10, 10), RectOf(3, 3, 4, 4)}); }

// Takes the profile by value, so the caller's stays as it was. The angle is in radians; 0.3 leaves
// no side of an upright rectangle parallel to an axis, and so gives the area and mirror tests
// coordinates that are not round.
TH_Profile Transformed(TH_Profile p) {
  TH_XFORM m;
  MatrixRotate(m, 0.3);
  MatrixMove(m, 5.25, -7.5);
  p.ConvMatrix(m);
  return p;
}

// Compares without tolerance, which suits its uses here: copied matrices and one mirrored twice.
bool SameMatrix(const TH_XFORM& a, const TH_XFORM& b) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (a.M[r][c] != b.M[r][c]) return false;
  return true;
}

TEST_F(Profile, AreaByStrips) {
  struct Case {
    const char* name;
    TH_Profile profile;
    double area;
  };
  std::vector<Case> cases = {
      {"no contours", TH_Profile(), 0},
      {"one empty contour", ProfileOf({TH_1Poly()}), 0},
      {"square with a hole", SquareWithHole(), 84},
      {"hole drawn first", ProfileOf({RectOf(3, 3, 4, 4), RectOf(0, 0, 10, 10)}), 84},
      {"triangle", ProfileOf({PolygonOf({Pt(0, 0), Pt(10, 0), Pt(5, 10)})}), 50},
      {"two separate squares", ProfileOf({RectOf(0, 0, 2, 2), RectOf(5, 1, 3, 3)}), 13},
      // Even-odd: an island inside a hole counts again.
      {"island in a hole", ProfileOf({RectOf(0, 0, 10, 10), RectOf(1, 1, 8, 8), RectOf(4, 4, 2, 2)}), 40},
      // The hole's leftmost corner lies on a strip border with two sides
      // leaving it; whichever side comes first, the bands pair correctly.
      {"diamond hole, lower side first",
       ProfileOf({RectOf(0, 0, 10, 10), PolygonOf({Pt(3, 5), Pt(5, 3), Pt(7, 5), Pt(5, 7)})}), 92},
      {"diamond hole, upper side first",
       ProfileOf({RectOf(0, 0, 10, 10), PolygonOf({Pt(5, 7), Pt(3, 5), Pt(5, 3), Pt(7, 5)})}), 92},
      {"clockwise outline", ProfileOf({PolygonOf({Pt(0, 0), Pt(0, 4), Pt(5, 4), Pt(5, 0)})}), 20},
  };
  for (Case& c : cases) {
    c.profile.Area = -1;
    EXPECT_NEAR(c.profile.GetArea(ctx.tol), c.area, 1e-9) << c.name;
    EXPECT_NEAR(c.profile.Area, c.area, 1e-9) << c.name;
  }

  // A rotated and moved copy keeps its area.
  TH_Profile moved = Transformed(SquareWithHole());
  EXPECT_NEAR(moved.GetArea(ctx.tol), 84, 1e-9);

  TH_Profiles list;
  list.Add(SquareWithHole());
  list.Add(ProfileOf({RectOf(0, 0, 2, 3)}));
  EXPECT_NEAR(list.GetArea(ctx.tol), 90, 1e-9);
  EXPECT_NEAR(list[1].Area, 6, 1e-9);
}

TEST_F(Profile, AreaSweepEqualsThePlainPass) {
  // Random jagged polygons with holes, overlapping and crossing contours,
  // shared corners and vertical sides: the sweep must give the same bits.
  unsigned seed = 12345;
  auto rnd = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 10000) / 100.0;  // 0 .. 99.99, often repeated
  };
  for (int trial = 0; trial < 40; ++trial) {
    TH_Profile p;
    const int contours = 1 + trial % 5;
    for (int c = 0; c < contours; ++c) {
      TH_1Poly poly;
      const int n = 3 + (trial * 7 + c) % 30;
      TH_XPOINT first{rnd(), rnd()}, prev = first;
      for (int k = 1; k < n; ++k) {
        TH_XPOINT next{k % 5 == 0 ? prev.X : rnd(), rnd()};  // some vertical sides
        poly.AddDirectLine("", prev.X, prev.Y, next.X, next.Y);
        prev = next;
      }
      poly.AddDirectLine("", prev.X, prev.Y, first.X, first.Y);
      p.lines_set.AddPoly(poly);
    }
    p.lines_set.AddPoly(RectOf(10, 10, 30, 20));
    p.lines_set.AddPoly(PolygonOf({Pt(20, 15), Pt(25, 12), Pt(30, 15), Pt(25, 18)}));
    const double plain = PlainArea(p);
    EXPECT_EQ(p.GetArea(ctx.tol), plain) << trial;
  }
  TH_Profile moved = Transformed(SquareWithHole());
  EXPECT_EQ(moved.GetArea(ctx.tol), PlainArea(moved, ctx.tol));
}

TEST_F(Profile, HoldCircleOfTheFirstContour) {
  TH_Profile p = ProfileOf({RectOf(0, 0, 30, 40), RectOf(100, 100, 5, 5)});
  // BIG_NUMBER marks a circle that has not been generated yet.
  EXPECT_EQ(p.hold_origin.X, BIG_NUMBER);
  EXPECT_EQ(p.hold_radius, BIG_NUMBER);
  p.Gen_hold_data();
  EXPECT_DOUBLE_EQ(p.hold_origin.X, 15);
  EXPECT_DOUBLE_EQ(p.hold_origin.Y, 20);
  // Half the diagonal of 30 x 40: the root of 15 * 15 + 20 * 20 is 25. The far contour at (100,
  // 100) has no effect, as only the first one counts.
  EXPECT_DOUBLE_EQ(p.hold_radius, 25);

  // Without contours there is no circle; the unset values stay.
  TH_Profile empty;
  empty.Gen_hold_data();
  EXPECT_EQ(empty.hold_radius, BIG_NUMBER);
}

TEST_F(Profile, MirrorKeepsTurningSenseAndTwiceRestoresEverything) {
  TH_Profile p = Transformed(SquareWithHole());
  TH_1Poly arc;
  arc.AddArc("A", 1, 2, 3, 0.5, 2.5);  // an arc too: its centre and sense mirror
  p.lines_set.AddPoly(arc);
  p.Gen_hold_data();
  const TH_Profile before = p;

  p.Mirror();
  // Reflected in x = 0; every contour keeps its turning sense, so the
  // material stays on the same side of travel.
  EXPECT_EQ(p.hold_origin.X, -before.hold_origin.X);
  EXPECT_EQ(p.hold_origin.Y, before.hold_origin.Y);
  EXPECT_EQ(p.my_matrix.M[0][0], -before.my_matrix.M[0][0]);
  EXPECT_EQ(p.my_matrix.M[0][2], -before.my_matrix.M[0][2]);
  EXPECT_EQ(p.my_matrix.M[1][2], before.my_matrix.M[1][2]);
  for (int c = 0; c < 2; ++c) {
    const TH_XRect b0 = before.lines_set[c].GetBlock();
    const TH_XRect b1 = p.lines_set[c].GetBlock();
    EXPECT_EQ(b1.Left, -b0.Right);
    EXPECT_EQ(b1.Right, -b0.Left);
    EXPECT_EQ(b1.Top, b0.Top);
    EXPECT_TRUE(p.lines_set[c].IsClosed(ctx.tol));
    EXPECT_EQ(p.lines_set[c].IsClosewise(ctx.tol), before.lines_set[c].IsClosewise(ctx.tol)) << c;
  }
  // The recorded matrix maps the original geometry onto the mirrored one.
  const TH_XPOINT q = ConvPoint(p.my_matrix, Pt(0, 0));
  EXPECT_EQ(q.X, -before.my_matrix.M[0][2]);
  // Arcs: centre mirrored; reversed and reflected, so the sense flips back.
  const TH_ATOM& arc0 = before.lines_set[2][0];
  const TH_ATOM& arc1 = p.lines_set[2][0];
  EXPECT_EQ(arc1.pt_ori1.X, -arc0.pt_ori1.X);
  EXPECT_EQ(arc1.clockwise, arc0.clockwise);
  EXPECT_EQ(arc1.pt1.X, -arc0.pt2.X);
  EXPECT_EQ(arc1.pt2.Y, arc0.pt1.Y);

  p.Mirror();
  ASSERT_EQ(p.lines_set.length(), before.lines_set.length());
  for (int c = 0; c < p.lines_set.length(); ++c) {
    ASSERT_EQ(p.lines_set[c].length(), before.lines_set[c].length());
    for (int i = 0; i < p.lines_set[c].length(); ++i) {
      const TH_ATOM& a = p.lines_set[c][i];
      const TH_ATOM& b = before.lines_set[c][i];
      EXPECT_EQ(a.pt1.X, b.pt1.X);
      EXPECT_EQ(a.pt1.Y, b.pt1.Y);
      EXPECT_EQ(a.pt2.X, b.pt2.X);
      EXPECT_EQ(a.pt2.Y, b.pt2.Y);
      EXPECT_EQ(a.pt_ori1.X, b.pt_ori1.X);
      EXPECT_EQ(a.clockwise, b.clockwise);
    }
  }
  EXPECT_EQ(p.hold_origin.X, before.hold_origin.X);
  EXPECT_EQ(p.hold_origin.Y, before.hold_origin.Y);
  EXPECT_TRUE(SameMatrix(p.my_matrix, before.my_matrix));
}

TEST_F(Profile, ConvMatrixMovesEverythingAndComposes) {
  TH_Profile p = ProfileOf({RectOf(0, 0, 30, 40)});
  p.Gen_hold_data();
  TH_XFORM t;
  MatrixMove(t, 10, 5);
  p.ConvMatrix(t);
  TH_XFORM r;
  MatrixRotate(r, PI / 2);
  p.ConvMatrix(r);
  // (x, y) -> (x + 10, y + 5) -> (-(y + 5), x + 10)
  EXPECT_NEAR(p.hold_origin.X, -25, 1e-12);
  // The centre goes (15, 20) -> (25, 25) -> (-25, 25).
  EXPECT_NEAR(p.hold_origin.Y, 25, 1e-12);
  // Moving and turning leave the radius untouched, to the last bit.
  EXPECT_EQ(p.hold_radius, 25);
  // (1, 2) -> (11, 7) -> (-7, 11): the recorded matrix applies the move first and the rotation
  // second. The other order would give a different point.
  const TH_XPOINT m = ConvPoint(p.my_matrix, Pt(1, 2));
  EXPECT_NEAR(m.X, -7, 1e-12);
  EXPECT_NEAR(m.Y, 11, 1e-12);
  EXPECT_NEAR(p.lines_set[0][0].pt1.X, -5, 1e-12);
  EXPECT_NEAR(p.lines_set[0][0].pt1.Y, 10, 1e-12);

  p.Reverse();  // the last side, (0, 40) -> (0, 0), now comes first and runs the other way
  EXPECT_NEAR(p.lines_set[0][0].pt1.X, -5, 1e-12);
  EXPECT_NEAR(p.lines_set[0][0].pt1.Y, 10, 1e-12);
  // The corner (0, 40) goes to (10, 45) and then to (-45, 10).
  EXPECT_NEAR(p.lines_set[0][0].pt2.X, -45, 1e-12);
}

TEST_F(Profile, CopyRulesAndRemoveAll) {
  TH_Profile src = SquareWithHole();
  // The values set here are meant to be told apart after a copy, so a field that a copy skips
  // shows up in the checks below.
  src.b_sheet = false;
  src.GUID = "g";
  src.Num = 3;
  src.Name = "n";
  src.comment = "c";
  src.prority = 2;
  src.Material_type = "m";
  src.cost = 1.5;
  src.Area = 84;
  MatrixMove(src.my_matrix, 1, 2);
  src.bCanMirror = false;
  src.band_width = 0.25;
  src.grinding_width = 0.5;
  src.SourceFile = "f.dxf";
  src.Gen_hold_data();
  src.no_found_range = 9;
  src.be_overlap = 2;
  src.b_ignore = true;

  // The copy constructor and Copy treat b_ignore differently: a new object starts with false,
  // while an existing target keeps its own value, whatever the source holds.
  const TH_Profile fresh(src);  // a new copy: b_ignore fresh
  EXPECT_FALSE(fresh.b_ignore);
  EXPECT_EQ(fresh.GUID, "g");
  EXPECT_EQ(fresh.lines_set.length(), 2);
  EXPECT_EQ(fresh.no_found_range, 9);
  EXPECT_EQ(fresh.be_overlap, 2);

  TH_Profile target;
  target.b_ignore = true;
  target.Copy(TH_Profile());  // Copy keeps the target's b_ignore
  EXPECT_TRUE(target.b_ignore);
  target.b_ignore = false;
  target.Copy(src);
  EXPECT_FALSE(target.b_ignore);
  EXPECT_FALSE(target.b_sheet);
  EXPECT_EQ(target.Num, 3);
  EXPECT_EQ(target.cost, 1.5);
  EXPECT_EQ(target.hold_radius, src.hold_radius);
  EXPECT_TRUE(SameMatrix(target.my_matrix, src.my_matrix));
  target.Copy(target);  // self-copy changes nothing
  EXPECT_EQ(target.lines_set.length(), 2);

  target.b_ignore = true;
  // RemoveAll clears the identity, the contours, the circle and the search counters, but not the
  // whole object. Code that reuses a profile still finds the old cost, Area, matrix, widths and
  // source file in it, as the checks after "Kept" show.
  target.RemoveAll();
  EXPECT_EQ(target.GUID, "");
  EXPECT_EQ(target.Name, "");
  EXPECT_EQ(target.comment, "");
  EXPECT_EQ(target.Material_type, "");
  EXPECT_EQ(target.Num, 0);
  EXPECT_EQ(target.prority, 0);
  // The copied value was false, so this one is reset to true and not merely left alone.
  EXPECT_TRUE(target.bCanMirror);
  EXPECT_EQ(target.lines_set.length(), 0);
  EXPECT_EQ(target.hold_origin.X, BIG_NUMBER);
  EXPECT_EQ(target.hold_radius, BIG_NUMBER);
  EXPECT_EQ(target.no_found_range, 0);
  EXPECT_EQ(target.be_overlap, 0);
  // Kept:
  EXPECT_FALSE(target.b_sheet);
  EXPECT_EQ(target.cost, 1.5);
  EXPECT_EQ(target.Area, 84);
  EXPECT_TRUE(SameMatrix(target.my_matrix, src.my_matrix));
  EXPECT_EQ(target.band_width, 0.25);
  EXPECT_EQ(target.grinding_width, 0.5);
  EXPECT_EQ(target.SourceFile, "f.dxf");
  EXPECT_TRUE(target.b_ignore);
}

TEST_F(Profile, GuidTexts) {
  struct Case {
    std::vector<TH_1Poly> contours;
    std::string mat, file;
    char sep;
    std::string guid;
  };
  TH_1Poly line;
  // The check code weighs the coordinates of a side by 7, 19, 29 and 37: 7 * 1 + 19 * 2 + 29 * 3 +
  // 37 * 4. Contours add up, so the same line twice gives 560.
  line.AddDirectLine("", 1, 2, 3, 4);  // check code 7 + 38 + 87 + 148 = 280
  TH_1Poly tenth;
  tenth.AddDirectLine("", 0.1, 0, 0, 0);  // 0.7000000000000001
  TH_1Poly neg;
  neg.AddDirectLine("", -1, 0, 0, 0);
  TH_1Poly tiny;
  // Only the last weight counts: 37 * 1e-7.
  tiny.AddDirectLine("", 0, 0, 0, 1e-7);  // 3.7E-6
  const std::vector<Case> cases = {
      {{line}, "steel", "C:\\parts\\a.dxf", '.', "280_steel_C:\\parts\\a.dxf"},
      {{line, line}, "", "", '.', "560__"},
      {{}, "", "", '.', "0__"},
      {{tenth}, "x", "y", '.', "0.7_x_y"},
      {{tenth}, "x", "y", ',', "0,7_x_y"},
      {{neg}, " ", "f", '.', "-7_ _f"},
      {{tiny}, "", "", '.', "3.7E-6__"},
  };
  for (const Case& c : cases) {
    TH_Profile p;
    for (const TH_1Poly& poly : c.contours) p.lines_set.AddPoly(poly);
    p.Material_type = c.mat;
    p.SourceFile = c.file;
    // The separator becomes part of the GUID, so the same profile is "0.7_x_y" with a point and
    // "0,7_x_y" with a comma.
    p.Gen_GUID(c.sep);
    EXPECT_EQ(p.GUID, c.guid);
  }
}

TEST_F(Profile, ListAddDeleteCopyAndLookup) {
  TH_Profile a = ProfileOf({RectOf(0, 0, 1, 1)});
  a.GUID = "abc";
  a.b_ignore = true;
  TH_Profile b;
  b.GUID = "ABC";

  TH_Profiles list;
  list.Add(a);
  list.Add(b);
  list.Add(a);
  ASSERT_EQ(list.length(), 3);
  EXPECT_FALSE(list[0].b_ignore);  // entries are fresh copies
  EXPECT_TRUE(a.b_ignore);         // the caller's own is untouched
  // The result points at the entry itself, not at a copy.
  EXPECT_EQ(list.Get_with_guid("abc"), &list[0]);  // the first of equal ones
  EXPECT_EQ(list.Get_with_guid("ABC"), &list[1]);
  EXPECT_EQ(list.Get_with_guid("Abc"), nullptr);  // exact, case-sensitive
  EXPECT_EQ(list.Get_with_guid(""), nullptr);
  const TH_Profiles& clist = list;
  // The const list goes through the same lookup and finds the same entry.
  EXPECT_EQ(clist.Get_with_guid("ABC"), &list[1]);

  // DeleteAt ignores bad indexes.
  for (int bad : {-1, 3, 100}) {
    // 3 equals the length, so it is the first index past the end.
    list.DeleteAt(bad);
    EXPECT_EQ(list.length(), 3) << bad;
  }
  list.DeleteAt(1);
  ASSERT_EQ(list.length(), 2);
  // The later entries move down, so the second "abc" now stands at index 1.
  EXPECT_EQ(list[1].GUID, "abc");
  TH_Profiles one;
  one.Add(b);
  one.DeleteAt(0);
  EXPECT_EQ(one.length(), 0);
  one.DeleteAt(0);  // empty list: nothing
  EXPECT_EQ(one.length(), 0);

  // Copy: RemoveAll, then fresh copies of every entry.
  list[0].b_ignore = true;
  TH_Profiles copy;
  copy.Add(b);
  // The entry added just before is dropped; only the two from the list remain.
  copy.Copy(list);
  ASSERT_EQ(copy.length(), 2);
  EXPECT_EQ(copy[0].GUID, "abc");
  EXPECT_FALSE(copy[0].b_ignore);
  // Copy empties its target first, so copying a list to itself must not lose the source.
  copy.Copy(copy);
  EXPECT_EQ(copy.length(), 2);

  // Adding an entry of the list to itself copies it safely.
  copy.Add(copy[0]);
  // The argument refers to an entry inside the list, and adding may move the entries to new
  // storage.
  EXPECT_EQ(copy.length(), 3);
  EXPECT_EQ(copy[2].lines_set.length(), 1);

  // Live counters follow the copies.
  const int live = LiveCount(LiveClass::Profile);
  {
    TH_Profiles more(copy);
    // Three entries are copied, so three more profiles live until the scope ends.
    EXPECT_EQ(LiveCount(LiveClass::Profile), live + 3);
  }
  EXPECT_EQ(LiveCount(LiveClass::Profile), live);
}

TEST_F(Profile, PiecesCutterByContour) {
  // Outline x in {0, 10}, hole x in {3, 7}.
  const TH_Profile p = SquareWithHole();
  struct Case {
    int index_get;
    std::vector<double> sorted;
  };
  const std::vector<Case> cases = {{-1, {0, 3, 7, 10}}, {0, {0, 10}}, {1, {3, 7}}, {2, {}}, {-2, {}}};
  for (const Case& c : cases) {
    TH_PiecesCutter cutter;
    cutter.Append(99);
    p.GetProfilePiecesCutter(-BIG_NUMBER, BIG_NUMBER, cutter, true, c.index_get, ctx.tol);
    cutter.Sort(ctx.tol);
    std::vector<double> got(cutter.X.begin(), cutter.X.begin() + cutter.length);
    EXPECT_EQ(got, c.sorted) << c.index_get;
  }
  // Without reset the values are appended, unsorted; the range is (min - Tol, max - Tol).
  TH_PiecesCutter cutter;
  cutter.Append(99);
  p.GetProfilePiecesCutter(0, 10, cutter, false, 0, ctx.tol);
  EXPECT_EQ(cutter.length, 5);
  EXPECT_EQ(cutter.X[0], 99);
}

TEST_F(Profile, Dump) {
  TH_Profile p;
  p.GUID = "g1";
  p.Num = -3;
  p.Name = "Plate";
  p.Material_type = "steel";
  p.comment = "c";
  p.prority = 7;
  std::vector<std::string> lines{"before"};
  p.Dump(1, lines);
  // Dump appends two strings: the whole body, with its line breaks inside, and the closing tag.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1],
            "    [TH_Profile]\r\n raw_ID:g1\r\n num:-3\r\n name:Plate\r\n material type:steel\r\n comment:c\r\n"
            " prority:7\r\n out_poly:\r\n");
  EXPECT_EQ(lines[2], "    [/TH_Profile]");
  lines.clear();
  // A level below zero gives no indent, where level 1 gave four spaces.
  p.Dump(-4, lines);
  EXPECT_EQ(lines[1], "[/TH_Profile]");
  p.Dump(-1, lines);
  // The list was cleared once, so the second call fills indexes 2 and 3.
  EXPECT_EQ(lines[3], "[/TH_Profile]");
  TH_Profiles list;
  list.Add(p);
  list.Dump(0, lines);  // does nothing
  EXPECT_EQ(lines.size(), 4u);
}

}  // namespace
