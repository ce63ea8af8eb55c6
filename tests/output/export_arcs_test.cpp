// Arcs in exported drawings: every arc keeps its sweep however its part was
// placed (turned over included), and every drawing reads back closed with
// the area it was written with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/globals.h"
#include "dxf/dxfread.h"
#include "geometry/drawn_outline.h"
#include "dxf/dxfcheck.h"
#include "output/export.h"
#include "support/test_context.h"
#include "output_test_util.h"

namespace {

// A plate with arcs of every kind, s times the size of 60 x 40: its right
// end a half disc crossing 0 degrees, a fillet in its upper left corner, a
// notch drawn as a clockwise bulge on its left side, a chamfer and a round
// hole. Its lower edge runs from (10 s, 0) to (50 s, 0).
TH_1Poly ArcPlate(double s) {
  TH_1Poly p;
  p.AddDirectLine("", 10 * s, 0, 50 * s, 0);
  p.AddArc("", 50 * s, 20 * s, 20 * s, 3 * PI / 2, PI / 2);
  p.AddDirectLine("", 50 * s, 40 * s, 10 * s, 40 * s);
  p.AddArc("", 10 * s, 30 * s, 10 * s, PI / 2, PI);
  p.add_bugle_arc("", 0, 30 * s, 0, 10 * s, -0.3);
  p.AddDirectLine("", 0, 10 * s, 10 * s, 0);
  p.AddArc("", 30 * s, 20 * s, 6 * s, 0, 2 * PI);
  return p;
}

TH_Profile Table(const std::string& guid, const TH_1Poly& outline) {
  TH_Profile p;
  p.GUID = guid;
  p.Name = guid;
  p.lines_set.AddPoly(outline);
  return p;
}

// A part placed as the engine places it: turned over by Mirror (which
// reflects the outline element by element), then turned and moved.
TH_Profile Placed(const TH_Profile& table, bool mirror, double angle, double dx, double dy) {
  TH_Profile p(table);
  if (mirror) p.Mirror();
  TH_XFORM m;
  MatrixRotate(m, angle);
  MatrixMove(m, dx, dy);
  p.ConvMatrix(m);
  return p;
}

// The point a fraction f of the way along an arc element from pt1, in its
// sense of travel.
TH_XPOINT ArcPointAt(const TH_ATOM& a, double f) {
  const double a1 = std::atan2(a.pt1.Y - a.pt_ori1.Y, a.pt1.X - a.pt_ori1.X);
  const double a2 = std::atan2(a.pt2.Y - a.pt_ori1.Y, a.pt2.X - a.pt_ori1.X);
  double sweep = std::fmod((a.clockwise ? a1 - a2 : a2 - a1) + 4 * PI, 2 * PI);
  if (sweep < 1e-9) sweep = 2 * PI;
  const double t = a1 + (a.clockwise ? -1 : 1) * f * sweep;
  return TH_XPOINT{a.pt_ori1.X + a.radius1 * std::cos(t), a.pt_ori1.Y + a.radius1 * std::sin(t)};
}

// An arc by its circle and the middle of its sweep (none for a whole circle).
struct Curve {
  double cx, cy, r;
  std::optional<TH_XPOINT> mid;
};

std::string Text(const Curve& c) {
  std::ostringstream s;
  s << "centre (" << c.cx << ", " << c.cy << ") r " << c.r;
  if (c.mid) s << " through (" << c.mid->X << ", " << c.mid->Y << ")";
  return s.str();
}

std::vector<Curve> CurvesOf(const TH_Profile& p) {
  std::vector<Curve> out;
  for (const TH_1Poly& poly : p.lines_set.polys) {
    for (const TH_ATOM& a : poly.atoms) {
      if (a.line_type != SHAPE_ARC) continue;
      Curve c{a.pt_ori1.X, a.pt_ori1.Y, a.radius1, ArcPointAt(a, 0.5)};
      if (std::hypot(a.pt1.X - a.pt2.X, a.pt1.Y - a.pt2.Y) < 1e-9) c.mid.reset();
      out.push_back(c);
    }
  }
  return out;
}

// The arcs and circles of one layer of a drawing read back by ezdxf, each
// taken as DXF defines it: counter-clockwise from the start to the end angle.
std::vector<Curve> CurvesOf(const Lines& drawing, const std::string& layer) {
  std::vector<Curve> out;
  for (const std::string& line : drawing) {
    const std::string type = line.substr(0, line.find(' '));
    if ((type != "ARC" && type != "CIRCLE") || !line.starts_with(type + " " + layer + " ")) continue;
    std::istringstream in(line.substr(type.size() + layer.size() + 2));
    Curve c{};
    in >> c.cx >> c.cy >> c.r;
    if (type == "ARC") {
      double start = 0, end = 0;
      in >> start >> end;
      double sweep = std::fmod(end - start + 720, 360);
      if (sweep == 0) sweep = 360;
      const double t = (start + sweep / 2) * PI / 180;
      c.mid = TH_XPOINT{c.cx + c.r * std::cos(t), c.cy + c.r * std::sin(t)};
    }
    out.push_back(c);
  }
  return out;
}

bool Same(const Curve& a, const Curve& b) {
  const double tol = 1e-3;
  if (std::fabs(a.cx - b.cx) > tol || std::fabs(a.cy - b.cy) > tol || std::fabs(a.r - b.r) > tol) return false;
  if (a.mid.has_value() != b.mid.has_value()) return false;
  return !a.mid || std::hypot(a.mid->X - b.mid->X, a.mid->Y - b.mid->Y) < tol;
}

// Every expected curve is among the found ones, and nothing else is.
::testing::AssertionResult SameCurves(const std::vector<Curve>& expected, const std::vector<Curve>& found) {
  std::vector<bool> used(found.size(), false);
  std::string missing;
  for (const Curve& e : expected) {
    bool hit = false;
    for (size_t i = 0; i < found.size() && !hit; ++i)
      if (!used[i] && Same(e, found[i])) used[i] = hit = true;
    if (!hit) missing += "\n  missing: " + Text(e);
  }
  for (size_t i = 0; i < found.size(); ++i)
    if (!used[i]) missing += "\n  not expected: " + Text(found[i]);
  if (missing.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << missing;
}

class ExportArcs : public ::testing::Test {
 protected:
  TTestContext ctx;
  void SetUp() override {
    writing_.dxf.keep_dxf_layer = false;
    writing_.messages = &ctx.log;
    dir_ = fs::temp_directory_path() / ("tessor_export_arcs_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
  }

  // Layers as the caller names them; the messages in the test log.
  TLayoutWriting writing_;
  fs::path dir_;
};

// One plate as it is, one turned over and turned, one turned over only: in
// the layout drawing each arc of each plate runs where the placed plate's
// arc runs. The offcut (arcs as chords) leaves each plate's arcs clear.
TEST_F(ExportArcs, TurnedOverPartsKeepTheirArcsInEveryDrawing) {
  TH_Profiles sheets, parts;
  sheets.Add(Table("S", [] {
    TH_1Poly r;
    r.AddDirectLine("", 0, 0, 400, 0);
    r.AddDirectLine("", 400, 0, 400, 300);
    r.AddDirectLine("", 400, 300, 0, 300);
    r.AddDirectLine("", 0, 300, 0, 0);
    return r;
  }()));
  parts.Add(Table("P", ArcPlate(1)));
  TH_Layout layout;
  layout.container_profile = sheets[0];
  layout.AddProfile(Placed(parts[0], false, 0, 20, 20));
  layout.AddProfile(Placed(parts[0], true, 0.5, 300, 150));
  layout.AddProfile(Placed(parts[0], true, 0, 150, 250));

  const fs::path dxf = dir_ / "job_1.dxf";
  ExportDXF(layout, true, dxf.string(), sheets, parts, writing_);
  const Lines drawing = ReadBackDxf(dxf, dir_);
  std::vector<Curve> all_placed;
  for (int i = 0; i < layout.profiles.length(); ++i) {
    const std::vector<Curve> placed = CurvesOf(layout.profiles[i]);
    EXPECT_EQ(placed.size(), 4u);
    EXPECT_TRUE(SameCurves(placed, CurvesOf(drawing, PartLayerName(i)))) << "part " << i;
    all_placed.insert(all_placed.end(), placed.begin(), placed.end());
  }

  TH_Profiles offcuts;
  Retrieve_offcuts(layout, offcuts, sheets, parts, writing_);
  ASSERT_EQ(offcuts.length(), 1);
  for (const TH_1Poly& ring : offcuts[0].lines_set.polys)
    for (const TH_ATOM& atom : ring.atoms) EXPECT_EQ(atom.line_type, SHAPE_LINE);
  // At most the sheet less the plates (slivers between them are dropped).
  double plates = 0;
  for (const TH_Profile& p : layout.profiles.profiles) plates += DrawnOutline(p.lines_set[0]).net_area;
  const double sheet = DrawnOutline(sheets[0].lines_set[0]).net_area;
  TH_Profile offcut(offcuts[0]);
  offcut.GetArea(DEFAULT_TOLERANCE);
  EXPECT_LT(offcut.Area, sheet - plates);
  EXPECT_GT(offcut.Area, 0.5 * (sheet - plates));
  EXPECT_EQ(ctx.log.Text(), "");
}

// A profile's outline prepared as a run prepares it (blade width 0, arcs in
// fine pieces): how many contours close, and their even-odd area.
struct Prepared {
  int contours = 0;
  double area = 0;
  std::string errors;
};

Prepared Prepare(const TH_Profile& raw, bool b_sheet) {
  TMessages log;
  TH_Profile source(raw);
  TH_Profile p;
  double tol = DEFAULT_TOLERANCE;
  p.lines_set.GenRealRawProfile(b_sheet, 0, source.lines_set, true, PI / 64, tol, &log);
  // Measured at the tolerance the contours need, as a run measures it.
  return Prepared{p.lines_set.length(), p.GetArea(tol), log.Text()};
}

// A drawing read back as a panel or a part closes into as many contours as
// the outline it was written from, with the same area.
void ExpectReadsBackAs(const fs::path& dxf, const TH_Profile& written) {
  for (bool b_sheet : {true, false}) {
    SCOPED_TRACE(dxf.filename().string() + (b_sheet ? " as a panel" : " as a part"));
    const Prepared want = Prepare(written, b_sheet);
    ASSERT_TRUE(want.errors.empty()) << want.errors;
    TH_Profile back;
    TMessages log;
    ASSERT_TRUE(ReadDXFFile(back, b_sheet, dxf.string(), TDxfReadSettings{}, &log)) << log.Text();
    const Prepared got = Prepare(back, b_sheet);
    EXPECT_EQ(got.errors, "");
    EXPECT_EQ(got.contours, want.contours);
    // An arc's pieces lie inside or outside its circle by the side of its
    // contour's material. Where outlines touch (a part on the sheet's edge),
    // which closed chain becomes the outline depends on the order of the
    // drawing, and an arc may then be bounded from the other side: at this
    // fine angle a difference of at most the thin band between chords and
    // tangents (about 1e-5 of these areas per large arc).
    EXPECT_NEAR(got.area, want.area, 5e-5 * want.area);
  }
}

// A 3000 x 2000 sheet with a corner rounded at radius 600, a plate twenty
// times the size above (arcs of radius 400, 200 and 120) standing on the
// sheet's lower edge and one turned over: the layout drawing and the offcut
// drawing read back closed with their areas. Arcs this large lose their
// joints when their ends are not written exactly.
TEST_F(ExportArcs, LargeDrawingsReadBackClosedWithTheirArea) {
  TH_1Poly outline;
  outline.AddDirectLine("", 0, 0, 3000, 0);
  outline.AddDirectLine("", 3000, 0, 3000, 1400);
  outline.AddArc("", 2400, 1400, 600, 0, PI / 2);
  outline.AddDirectLine("", 2400, 2000, 0, 2000);
  outline.AddDirectLine("", 0, 2000, 0, 0);
  TH_Profiles sheets, parts;
  sheets.Add(Table("S", outline));
  parts.Add(Table("P", ArcPlate(20)));
  // A small part of the job, so that the offcut's narrow stretches stay.
  parts.Add(Table("Q", [] {
    TH_1Poly r;
    r.AddDirectLine("", 0, 0, 10, 0);
    r.AddDirectLine("", 10, 0, 10, 10);
    r.AddDirectLine("", 10, 10, 0, 10);
    r.AddDirectLine("", 0, 10, 0, 0);
    return r;
  }()));
  TH_Layout layout;
  layout.container_profile = sheets[0];
  layout.AddProfile(Placed(parts[0], false, 0, 0, 0));
  layout.AddProfile(Placed(parts[0], true, 0, 2600, 1000));

  // The layout drawing holds the sheet and the parts' outlines as placed.
  const fs::path dxf = dir_ / "job_1.dxf";
  ExportDXF(layout, true, dxf.string(), sheets, parts, writing_);
  TH_Profile written(sheets[0]);
  for (const TH_Profile& p : layout.profiles.profiles) written.lines_set[0].AppendPoly(p.lines_set[0]);
  ExpectReadsBackAs(dxf, written);

  TH_Profiles offcuts;
  Retrieve_offcuts(layout, offcuts, sheets, parts, writing_);
  // The plates cut the sheet into pieces: each piece's drawing reads back
  // closed with its area, as one outline.
  ASSERT_GE(offcuts.length(), 1);
  for (int i = 0; i < offcuts.length(); ++i) {
    TH_Layout offcut_drawing(layout);
    offcut_drawing.profiles.RemoveAll();
    offcut_drawing.profiles.Add(offcuts[i]);
    const fs::path offcut_dxf = dir_ / ("Offcuts_" + std::to_string(i) + "_S");
    ExportDXF(offcut_drawing, false, offcut_dxf.string(), sheets, parts, writing_);
    ExpectReadsBackAs(offcut_dxf, offcuts[i]);
    EXPECT_EQ(DescribeShapeProblem(offcuts[i].lines_set), "");
  }
}

// A panel drawn with a mirrored arc (extrusion pointing down) comes back
// from its layout drawing as it was read.
TEST_F(ExportArcs, MirroredPanelReadsBack) {
  TH_Profiles sheets;
  TH_Profile sheet;
  ASSERT_TRUE(
      ReadDXFFile(sheet, true, std::string(TESSOR_FIXTURE_DIR) + "/dxf/mirrored_arc.dxf", ctx.dxf_read, &ctx.log));
  sheet.GUID = "S";
  sheets.Add(sheet);
  TH_Layout layout;
  layout.container_profile = sheet;
  const fs::path dxf = dir_ / "slot_1.dxf";
  ExportDXF(layout, true, dxf.string(), sheets, TH_Profiles(), writing_);
  // The drawing is moved so that the sheet's box starts at the origin.
  const TH_XRect box = sheet.GetBlock();
  TH_XFORM m;
  MatrixMove(m, -box.Left, -box.Top);
  TH_Profile moved(sheet);
  moved.ConvMatrix(m);
  ExpectReadsBackAs(dxf, moved);
  EXPECT_TRUE(SameCurves(CurvesOf(moved), CurvesOf(ReadBackDxf(dxf, dir_), "Raw Panels")));
}

}  // namespace
