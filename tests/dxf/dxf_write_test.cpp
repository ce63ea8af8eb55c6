#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dxf/dxf_write.h"
#include "geometry/geo_test_util.h"
#include "model/model_test_util.h"

namespace {

class DxfWrite : public ModelTest {};

bool Has(const std::vector<std::string>& v, const std::vector<std::string>& seq) {
  return std::search(v.begin(), v.end(), seq.begin(), seq.end()) != v.end();
}

TEST_F(DxfWrite, LinesGoOnTheirOwnLayer) {
  TDXFOut out(0, 0, 1, 1, 0, 0, 1, 1, 8, 3);
  TH_ATOM l = Line(1, 2, 3, 4);
  l.layer = "CUT";
  WriteElementDXF(out, l, "OTHER");
  EXPECT_EQ(out.LayerName, "CUT");
  EXPECT_TRUE(Has(out.StringList, {"LINE"}));
  EXPECT_TRUE(Has(out.StringList, {"10", "1.000", "20", "2.000"}));
  EXPECT_TRUE(Has(out.StringList, {"11", "3.000", "21", "4.000"}));
}

// An arc is written with its exact angles, counter-clockwise from the first
// to the second (a clockwise element from its end); a whole circle as a
// CIRCLE, since an ARC whose angles agree means nothing definite.
TEST_F(DxfWrite, ArcsKeepTheirExactSweep) {
  struct Case {
    TH_ATOM arc;
    std::vector<std::string> written;
  };
  const double r = 500;  // large enough that a shortened end would open a gap
  const std::vector<Case> cases = {
      {Arc(1, 0, 0, 1, 0, 0, 1, false), {"ARC", "8", "x", "10", "0.000", "20", "0.000", "30", "0.000",
                                         "40", "1.000", "50", "0.000", "51", "90.000"}},
      {Arc(1, 0, 0, 1, 0, 0, 1, true), {"40", "1.000", "50", "90.000", "51", "0.000"}},
      {Arc(0, -r, 0, r, 0, 0, r, false), {"40", "500.000", "50", "270.000", "51", "90.000"}},  // across 0
      {Arc(-r, 0, 0, -r, 0, 0, r, false), {"50", "180.000", "51", "270.000"}},
      {Arc(3, 2, 3, 2, 2, 2, 1, false), {"CIRCLE", "8", "x", "10", "2.000", "20", "2.000", "30", "0.000",
                                         "40", "1.000"}},
      {Arc(3, 2, 3, 2, 2, 2, 1, true), {"CIRCLE", "8", "x", "10", "2.000", "20", "2.000"}},
      // A sweep of 0.0004 rad on a radius of 2000: ends 0.8 apart, an arc.
      {Arc(2000, 0, 2000 * std::cos(0.0004), 2000 * std::sin(0.0004), 0, 0, 2000, false),
       {"40", "2000.000", "50", "0.000", "51", "0.023"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    TDXFOut out(0, 0, 1, 1, 0, 0, 1, 1, 8, 3);
    out.bKeepElementLayers = false;
    WriteElementDXF(out, cases[i].arc, "x");
    EXPECT_TRUE(Has(out.StringList, cases[i].written)) << "case " << i;
    EXPECT_EQ(std::count(out.StringList.begin(), out.StringList.end(), "0"), 1) << "case " << i;
  }
}

TEST_F(DxfWrite, PiecesOnlySetTheLayer) {
  TDXFOut out(0, 0, 1, 1, 0, 0, 1, 1, 8, 3);
  out.bKeepElementLayers = false;
  TH_ATOM t = Line(0, 0, 1, 0, SHAPE_TANGENT);
  t.layer = "ARCS";
  WriteElementDXF(out, t, "NEST");
  EXPECT_EQ(out.LayerName, "NEST");  // the caller's layer when layers are not kept
  EXPECT_TRUE(out.StringList.empty());
  WriteElementDXF(out, Line(0, 0, 1, 0, SHAPE_TANGENT_HALF), "NEST");
  WriteElementDXF(out, TH_ATOM(), "NEST");
  EXPECT_TRUE(out.StringList.empty());
}

TEST_F(DxfWrite, ContourGoesThroughEveryElement) {
  TH_1Poly p = PolygonOf({P(0, 0), P(10, 0), P(10, 5)});
  p.AddArc("", 0, 0, 1, 0, 1);
  TDXFOut out(0, 0, 1, 1, 0, 0, 1, 1, 8, 3);
  WriteContourDXF(out, p, "x");
  EXPECT_EQ(std::count(out.StringList.begin(), out.StringList.end(), "LINE"), 3);
  EXPECT_EQ(std::count(out.StringList.begin(), out.StringList.end(), "ARC"), 1);
}

TEST_F(DxfWrite, ProfilePutsEveryContourOnTheLayer) {
  TH_Profile p = ProfileOf({RectOf(0, 0, 1, 1), TH_1Poly()});
  p.lines_set[1].AddArc("ARCS", 0, 0, 1, 0, PI / 2);
  TDXFOut out(0, 0, 1, 1, 0, 0, 1, 1, 8, 3);
  out.bKeepElementLayers = false;
  WriteProfileDXF(out, p, "CUT");
  int lines = 0, arcs = 0, cut = 0;
  for (size_t i = 0; i + 1 < out.StringList.size(); i += 2) {
    if (out.StringList[i] == "0" && out.StringList[i + 1] == "LINE") ++lines;
    if (out.StringList[i] == "0" && out.StringList[i + 1] == "ARC") ++arcs;
    if (out.StringList[i] == "8" && out.StringList[i + 1] == "CUT") ++cut;
  }
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(arcs, 1);
  EXPECT_EQ(cut, 5);
  EXPECT_EQ(out.LayerName, "CUT");

  TDXFOut empty(0, 0, 1, 1, 0, 0, 1, 1, 8, 3);
  WriteProfileDXF(empty, TH_Profile(), "X");
  EXPECT_EQ(empty.LayerName, "X");
  EXPECT_TRUE(empty.StringList.empty());
}

}  // namespace
