#include "output/export_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/globals.h"
#include "output/export.h"

namespace {

TH_1Poly Rect(double x0, double y0, double x1, double y1) {
  TH_1Poly p;
  p.AddDirectLine("0", x0, y0, x1, y0);
  p.AddDirectLine("0", x1, y0, x1, y1);
  p.AddDirectLine("0", x1, y1, x0, y1);
  p.AddDirectLine("0", x0, y1, x0, y0);
  return p;
}

TH_Profile Profile(const std::string& guid, const std::string& name, const TH_1Poly& outline, double area) {
  TH_Profile p;
  p.GUID = guid;
  p.Name = name;
  p.Area = area;
  p.lines_set.AddPoly(outline);
  return p;
}

TH_Profile Moved(const TH_Profile& p, double dx, double dy) {
  TH_XFORM m;
  MatrixInit(m);
  MatrixMove(m, dx, dy);
  TH_Profile q(p);
  q.ConvMatrix(m);
  return q;
}

// Tables of a 1000 x 500 sheet and a 100 x 50 part, and a result whose
// second layout is built by the case (its first one is always sound).
struct Job {
  TH_Profiles sheets, parts;
  TH_Schemes result;

  Job() {
    sheets.Add(Profile("S", "Sheet 2000/1000", Rect(0, 0, 1000, 500), 500000));
    parts.Add(Profile("A", "Bracket", Rect(0, 0, 100, 50), 5000));
    result.AddNewScheme(Layout({{0, 0}, {100, 0}}));
  }
  TH_Layout Layout(std::initializer_list<std::pair<double, double>> where) const {
    TH_Layout layout;
    layout.container_profile = Moved(sheets[0], 0, 0);
    for (const auto& [x, y] : where) layout.AddProfile(Moved(parts[0], x, y));
    return layout;
  }
  std::string Check() const { return CheckResultBeforeExport(result, sheets, parts); }
};

TEST(CheckBeforeExport, ASoundResultPasses) {
  Job job;
  // Parts on every edge of the sheet, within the tolerance of 0.01.
  job.result.AddNewScheme(job.Layout({{0, 0}, {900, 450}, {900.005, 0}, {0, 450.009}}));
  EXPECT_EQ(job.Check(), "");
}

// Each fault names the layout (its number and sheet) and the part.
TEST(CheckBeforeExport, AWrongLayoutIsNamedWithItsFault) {
  struct Case {
    const char* name;
    void (*spoil)(TH_Layout&);
    std::string message;
  };
  const Case cases[] = {
      {"outside", [](TH_Layout& l) { l.profiles[1] = Moved(l.profiles[1], 950, 0); },
       "Layout 2 (Sheet 2000/1000): part 'Bracket' lies outside its raw panel"},
      {"just beyond the tolerance", [](TH_Layout& l) { l.profiles[1] = Moved(l.profiles[1], 0, 450.02); },
       "Layout 2 (Sheet 2000/1000): part 'Bracket' lies outside its raw panel"},
      {"far away", [](TH_Layout& l) { l.profiles[0] = Moved(l.profiles[0], -99999999, -99999999); },
       "Layout 2 (Sheet 2000/1000): part 'Bracket' lies outside its raw panel"},
      {"NaN placement", [](TH_Layout& l) { l.profiles[1].my_matrix.M[0][2] = std::nan(""); },
       "Layout 2 (Sheet 2000/1000): part 'Bracket' has a coordinate that is not a number"},
      {"infinite sheet", [](TH_Layout& l) { l.container_profile.lines_set[0][2].pt1.X = HUGE_VAL; },
       "Layout 2 (Sheet 2000/1000): its sheet has a coordinate that is not a number"},
      {"utilisation above 100 %", [](TH_Layout& l) { l.profiles[0].Area = 600000; },
       "Layout 2 (Sheet 2000/1000): its utilisation of 121.0 % is impossible"},
      {"negative area", [](TH_Layout& l) { l.profiles[0].Area = -20000; },
       "Layout 2 (Sheet 2000/1000): its utilisation of -3.0 % is impossible"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Job job;
    TH_Layout layout = job.Layout({{0, 0}, {200, 0}});
    c.spoil(layout);
    job.result.AddNewScheme(layout);
    EXPECT_EQ(job.Check(), c.message);
  }
}

// A 100 x 50 plate whose lower edge is a shallow arc (radius about 502,
// centre (50, 500)) sagging 2.49 below the chord from (0, 0) to (100, 0).
TH_1Poly SaggingPlate(bool b_arc_clockwise) {
  TH_1Poly p;
  const double r = std::hypot(50.0, 500.0);
  p.AddArc("0", 50, 500, r, std::atan2(-500.0, -50.0) + 2 * PI, std::atan2(-500.0, 50.0) + 2 * PI);
  if (b_arc_clockwise) p.atoms.back().clockwise = true;  // drawn the long way round its circle
  p.AddDirectLine("0", 100, 0, 100, 50);
  p.AddDirectLine("0", 100, 50, 0, 50);
  p.AddDirectLine("0", 0, 50, 0, 0);
  return p;
}

// Arcs count as drawn, with their sweep: the shallow arc lies inside the
// sheet though its whole circle would not; the same arc drawn the long way
// round its circle lies outside.
TEST(CheckBeforeExport, ArcsCountAsTheDrawingHoldsThem) {
  for (const bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "the long way round" : "the shallow arc");
    Job job;
    job.parts[0] = Profile("A", "Bracket", SaggingPlate(clockwise), 5000);
    job.result.Removeall();
    job.result.AddNewScheme(job.Layout({{0, 10}, {900, 440}}));
    EXPECT_EQ(job.Check(), clockwise ? "Layout 1 (Sheet 2000/1000): part 'Bracket' lies outside its raw panel" : "");
  }
}

TEST(CheckBeforeExport, EveryFaultyLayoutHasItsOwnLine) {
  Job job;
  job.result.AddNewScheme(job.Layout({{2000, 0}}));
  job.result.AddNewScheme(job.Layout({{0, 0}}));
  job.result.AddNewScheme(job.Layout({{0, -60}}));
  EXPECT_EQ(job.Check(),
            "Layout 2 (Sheet 2000/1000): part 'Bracket' lies outside its raw panel\r\n"
            "Layout 4 (Sheet 2000/1000): part 'Bracket' lies outside its raw panel");
}

TEST(OffcutFileName, AnyPanelLabelGivesOneDrawingInTheFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"2000/1000", "/p/Offcuts_0_2000_1000.dxf"},
      {"Blech 3:1", "/p/Offcuts_0_Blech 3_1.dxf"},
      {"sheet.DXF", "/p/Offcuts_0_sheet.DXF"},
      {"trailing. ", "/p/Offcuts_0_trailing.dxf"},
      {"", "/p/Offcuts_0_.dxf"},
      {"../../etc/passwd", "/p/Offcuts_0_.._.._etc_passwd.dxf"},
  };
  for (const auto& [label, expected] : cases) EXPECT_EQ(OffcutFileName("/p", 0, label), expected) << label;
  const std::string name = OffcutBaseName(7, std::string(400, 'x'));
  EXPECT_EQ(name.size(), 200u);
  EXPECT_TRUE(name.starts_with("Offcuts_7_xxx") && name.ends_with("x.dxf")) << name;
}

}  // namespace
