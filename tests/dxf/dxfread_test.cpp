#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/errors.h"
#include "dxf/dxfread.h"
#include "model/model_test_util.h"
#include "model/profile.h"

namespace {

class DxfRead : public ModelTest {
 protected:
  TTempDir dir;

  // Writes the lines joined by `eol` (and ended by it) and reads them into p.
  bool Read(TH_Profile& p, const std::vector<std::string>& lines, const std::string& eol = "\n") {
    std::string text;
    for (const std::string& l : lines) text += l + eol;
    return ReadDXFFile(p, true, dir.Write("t.dxf", text), ctx.dxf_read, &ctx.log);
  }

  // An ENTITIES section holding the given group lines.
  static std::vector<std::string> Entities(std::vector<std::string> body) {
    std::vector<std::string> out{"0", "SECTION", "2", "ENTITIES"};
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), {"0", "ENDSEC", "0", "EOF"});
    return out;
  }

  static const std::vector<TH_ATOM>& Atoms(const TH_Profile& p) {
    static const std::vector<TH_ATOM> none;
    return p.lines_set.length() == 0 ? none : p.lines_set[0].atoms;
  }

  // An LWPOLYLINE with the given closed flag (when not empty) and points.
  static std::vector<std::string> Lw(const std::string& flag, const std::vector<std::pair<double, double>>& pts) {
    std::vector<std::string> g{"0", "LWPOLYLINE", "8", "CUT", "90", std::to_string(pts.size())};
    if (!flag.empty()) g.insert(g.end(), {"70", flag});
    for (const auto& [x, y] : pts) g.insert(g.end(), {"10", FloatToStr(x, '.'), "20", FloatToStr(y, '.')});
    return g;
  }
};

::testing::AssertionResult At(const TH_XPOINT& p, double x, double y) {
  if (std::fabs(p.X - x) < 1e-9 && std::fabs(p.Y - y) < 1e-9) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << p.X << ", " << p.Y << ") is not (" << x << ", " << y << ")";
}

const std::vector<std::pair<double, double>> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST_F(DxfRead, PolylineClosureAndPoints) {
  struct Case {
    const char* name;
    std::string flag;
    std::vector<std::pair<double, double>> pts;
    size_t elements;
  };
  const std::vector<Case> cases = {
      {"closed", "1", kSquare, 4},
      {"open", "0", kSquare, 3},
      {"no flags group", "", kSquare, 3},
      // Only bit 1 closes: 128 is the linetype-generation bit.
      {"linetype generation only", "128", kSquare, 3},
      {"closed with linetype generation", "129", kSquare, 4},
      {"padded flag", "     1", kSquare, 4},
      // A repeated vertex gives no element; a last vertex that repeats the
      // first still gets its closing segment, of zero length.
      {"repeated vertex", "0", {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, 2},
      {"last repeats first, closed", "1", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 4},
      {"two points", "0", {{0, 0}, {0.0005, 5}}, 1},
  };
  for (const Case& c : cases) {
    TH_Profile p;
    ASSERT_TRUE(Read(p, Entities(Lw(c.flag, c.pts)))) << c.name;
    EXPECT_EQ(Atoms(p).size(), c.elements) << c.name;
    for (const TH_ATOM& a : Atoms(p)) {
      EXPECT_EQ(a.line_type, SHAPE_LINE) << c.name;
      EXPECT_EQ(a.layer, "CUT") << c.name;
    }
  }
  TH_Profile p;
  ASSERT_TRUE(Read(p, Entities(Lw("1", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}))));
  EXPECT_TRUE(At(Atoms(p)[3].pt1, 0, 0));
  EXPECT_TRUE(At(Atoms(p)[3].pt2, 0, 0));

  // A polyline that is not finished yet by the next entity does not carry its
  // flag over: the following LWPOLYLINE without a flags group is open.
  std::vector<std::string> two = Lw("1", kSquare);
  const std::vector<std::string> second = Lw("", {{20, 0}, {30, 0}, {30, 10}});
  two.insert(two.end(), second.begin(), second.end());
  ASSERT_TRUE(Read(p, Entities(two)));
  EXPECT_EQ(Atoms(p).size(), 6u);
}

TEST_F(DxfRead, R12PolylineVertices) {
  // Common writers put 70 = 0 on every VERTEX; the header decides.
  auto polyline = [](const std::string& header_flag, const std::string& vertex_flag) {
    std::vector<std::string> g{"0", "POLYLINE", "8", "HEAD", "66", "1", "10", "100", "20", "200", "30", "0"};
    if (!header_flag.empty()) g.insert(g.end(), {"70", header_flag});
    for (const auto& [x, y] : kSquare) {
      g.insert(g.end(), {"0", "VERTEX", "8", "V", "10", FloatToStr(x, '.'), "20", FloatToStr(y, '.')});
      if (!vertex_flag.empty()) g.insert(g.end(), {"70", vertex_flag});
    }
    g.insert(g.end(), {"0", "SEQEND", "8", "V"});
    return g;
  };
  struct Case {
    std::string header, vertex;
    size_t elements;
  };
  for (const Case& c : std::vector<Case>{{"1", "0", 4}, {"1", "", 4}, {"0", "1", 3}, {"", "32", 3}, {"9", "32", 4}}) {
    TH_Profile p;
    ASSERT_TRUE(Read(p, Entities(polyline(c.header, c.vertex))));
    ASSERT_EQ(Atoms(p).size(), c.elements) << c.header << "/" << c.vertex;
    // The header's own point (100, 200) is not a vertex; its layer does not count.
    EXPECT_TRUE(At(Atoms(p)[0].pt1, 0, 0));
    EXPECT_EQ(Atoms(p)[0].layer, "V");
  }

  // A bulge on a vertex: the segment from that vertex is an arc.
  TH_Profile p;
  ASSERT_TRUE(Read(p, Entities({"0", "POLYLINE", "70", "0", "0", "VERTEX", "10", "0", "20", "0", "42", "1", "0",
                                "VERTEX", "10", "2", "20", "0", "0", "SEQEND"})));
  ASSERT_EQ(Atoms(p).size(), 1u);
  EXPECT_EQ(Atoms(p)[0].line_type, SHAPE_ARC);
  EXPECT_TRUE(At(Atoms(p)[0].pt_ori1, 1, 0));
}

TEST_F(DxfRead, BulgesArcsAndCircles) {
  TH_Profile p;
  // Bulge 1 on the first vertex: a half circle from (0, 0) to (2, 0),
  // counter-clockwise; -1 on the closing one: clockwise back.
  ASSERT_TRUE(Read(p, Entities({"0", "LWPOLYLINE", "70", "1", "10", "0", "20", "0", "42", "1", "10", "2", "20", "0",
                                "42", "-1"})));
  ASSERT_EQ(Atoms(p).size(), 2u);
  const TH_ATOM& half = Atoms(p)[0];
  EXPECT_EQ(half.line_type, SHAPE_ARC);
  EXPECT_TRUE(At(half.pt1, 0, 0));
  EXPECT_TRUE(At(half.pt2, 2, 0));
  EXPECT_TRUE(At(half.pt_ori1, 1, 0));
  EXPECT_NEAR(half.radius1, 1, 1e-12);
  EXPECT_FALSE(half.clockwise);
  EXPECT_EQ(Atoms(p)[1].line_type, SHAPE_ARC);
  EXPECT_TRUE(Atoms(p)[1].clockwise);
  EXPECT_EQ(Atoms(p)[0].layer, "0");  // no layer read yet

  // A 42 before the first Y value of its entity has no point and is ignored;
  // a bulge below the tolerance is a straight segment.
  ASSERT_TRUE(Read(p, Entities({"0", "LWPOLYLINE", "42", "1", "10", "0", "20", "0", "10", "2", "20", "0", "10", "2",
                                "20", "5", "42", "0.0001"})));
  ASSERT_EQ(Atoms(p).size(), 2u);
  EXPECT_EQ(Atoms(p)[0].line_type, SHAPE_LINE);
  EXPECT_EQ(Atoms(p)[1].line_type, SHAPE_LINE);
  // What counts is how far the arc leaves its chord: a bulge of 0.0005 over a
  // chord of 1000 is 0.25 away from it, an arc.
  ASSERT_TRUE(Read(p, Entities({"0", "LWPOLYLINE", "10", "0", "20", "0", "42", "0.0005", "10", "1000", "20", "0"})));
  ASSERT_EQ(Atoms(p).size(), 1u);
  EXPECT_EQ(Atoms(p)[0].line_type, SHAPE_ARC);
  EXPECT_NEAR(Atoms(p)[0].radius1, 500 / std::sin(2 * std::atan(0.0005)), 1e-6);

  ASSERT_TRUE(Read(p, Entities({"0", "ARC", "8", "A", "10", "1", "20", "2", "40", "3", "50", "0", "51", "90", "0",
                                "CIRCLE", "10", "5", "20", "6", "40", "2"})));
  ASSERT_EQ(Atoms(p).size(), 2u);
  const TH_ATOM& arc = Atoms(p)[0];
  EXPECT_EQ(arc.line_type, SHAPE_ARC);
  EXPECT_TRUE(At(arc.pt_ori1, 1, 2));
  EXPECT_TRUE(At(arc.pt1, 4, 2));
  EXPECT_TRUE(At(arc.pt2, 1, 5));
  EXPECT_FALSE(arc.clockwise);
  const TH_ATOM& circle = Atoms(p)[1];
  EXPECT_TRUE(At(circle.pt_ori1, 5, 6));
  EXPECT_TRUE(At(circle.pt1, 7, 6));
  EXPECT_NEAR(circle.pt2.X, 7, 1e-12);
  EXPECT_NEAR(circle.pt2.Y, 6, 1e-12);
  EXPECT_EQ(circle.layer, "A");  // the layer carries over to an entity without group 8

  // Two entities, the second without its own layer; LINE codes in the order 10, 11, 20, 21.
  ASSERT_TRUE(Read(p, Entities({"0", "LINE", "8", "CUT", "10", "1", "11", "3", "20", "2", "21", "4", "0", "LINE",
                                "10", "0", "20", "0", "11", "1", "21", "0"})));
  ASSERT_EQ(Atoms(p).size(), 2u);
  EXPECT_TRUE(At(Atoms(p)[0].pt1, 1, 2));
  EXPECT_TRUE(At(Atoms(p)[0].pt2, 3, 4));
  EXPECT_EQ(Atoms(p)[1].layer, "CUT");
}

TEST_F(DxfRead, MirroredExtrusion) {
  TH_Profile p;
  // An arc seen from below: centre (-5, 0) in the drawing, from 180 - 90 to
  // 180 - 0 degrees, counter-clockwise: from (-5, 2) to (-7, 0).
  ASSERT_TRUE(Read(p, Entities({"0", "ARC", "10", "5", "20", "0", "40", "2", "210", "0", "220", "0", "230", "-1",
                                "50", "0", "51", "90", "0", "CIRCLE", "10", "3", "20", "4", "40", "1", "230",
                                "-1.0", "0", "LWPOLYLINE", "70", "0", "10", "1", "20", "0", "42", "1", "10", "3", "20",
                                "0", "230", "-1", "0", "LINE", "10", "1", "20", "1", "11", "2", "21", "2", "230",
                                "-1", "0", "ARC", "10", "5", "20", "0", "40", "2", "50", "0", "51", "90", "210",
                                "0.6", "220", "0", "230", "-0.8"})));
  ASSERT_EQ(Atoms(p).size(), 5u);
  const TH_ATOM& arc = Atoms(p)[0];
  EXPECT_TRUE(At(arc.pt_ori1, -5, 0));
  EXPECT_TRUE(At(arc.pt1, -5, 2));
  EXPECT_TRUE(At(arc.pt2, -7, 0));
  EXPECT_FALSE(arc.clockwise);
  EXPECT_TRUE(At(Atoms(p)[1].pt_ori1, -3, 4));
  // The bulge changes sign with the mirror: (-1, 0) -> (-3, 0) clockwise, centre (-2, 0).
  const TH_ATOM& bulge = Atoms(p)[2];
  EXPECT_TRUE(At(bulge.pt1, -1, 0));
  EXPECT_TRUE(At(bulge.pt2, -3, 0));
  EXPECT_TRUE(bulge.clockwise);
  EXPECT_TRUE(At(bulge.pt_ori1, -2, 0));
  // A LINE is always in drawing coordinates; any other extrusion is read as it stands.
  EXPECT_TRUE(At(Atoms(p)[3].pt1, 1, 1));
  EXPECT_TRUE(At(Atoms(p)[4].pt_ori1, 5, 0));

  // An R12 POLYLINE seen from below: its vertices and bulges are mirrored
  // by the header's extrusion, as an LWPOLYLINE's are.
  ASSERT_TRUE(Read(p, Entities({"0", "POLYLINE", "66", "1", "70", "0", "210", "0", "220", "0", "230", "-1", "0",
                                "VERTEX", "10", "1", "20", "0", "42", "1", "0", "VERTEX", "10", "3", "20", "0", "0",
                                "VERTEX", "10", "3", "20", "5", "0", "SEQEND"})));
  ASSERT_EQ(Atoms(p).size(), 2u);
  EXPECT_TRUE(At(Atoms(p)[0].pt1, -1, 0));
  EXPECT_TRUE(At(Atoms(p)[0].pt_ori1, -2, 0));
  EXPECT_TRUE(Atoms(p)[0].clockwise);
  EXPECT_TRUE(At(Atoms(p)[1].pt2, -3, 5));
}

TEST_F(DxfRead, SectionsEntitiesAndBlanks) {
  const std::vector<std::string> file = {
      "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC",  //
      "0", "SECTION", "2", "BLOCKS",                                                  //
      "0", "BLOCK", "8", "0", "2", "B", "10", "50", "20", "50",                       //
      "0", "LINE", "10", "0", "20", "0", "11", "1", "21", "0",                        //
      "0", "ENDBLK", "0", "ENDSEC",                                                   //
      "0", "SECTION", "2", "ENTITIES",                                                //
      "0", "TEXT", "10", "7", "20", "7", "1", "label",                                // dropped
      "0", "LINE", "10", "5", "20", "5", "11", "6", "21", "5",                        //
      "0", "ENDSEC", "0", "EOF"};
  TH_Profile p;
  ASSERT_TRUE(Read(p, file));
  ASSERT_EQ(Atoms(p).size(), 1u);
  EXPECT_TRUE(At(Atoms(p)[0].pt1, 5, 5));

  ctx.dxf_read.ignore_blocks_sections = false;
  ASSERT_TRUE(Read(p, file));
  ASSERT_EQ(Atoms(p).size(), 2u);  // the block's line in its own coordinates, then the entity
  EXPECT_TRUE(At(Atoms(p)[0].pt1, 0, 0));
  EXPECT_TRUE(At(Atoms(p)[1].pt1, 5, 5));
  ctx.dxf_read.ignore_blocks_sections = true;

  // Padded codes, blanks around values, CR LF or lone CR line ends.
  const std::vector<std::string> padded = {"  0", "SECTION ", "  2", " ENTITIES", "  0", "LINE", "  8",
                                           " L1 ", " 10", " 1.5 ",   " 20", "2",         " 11", "3",
                                           " 21", "4",    "  0", "ENDSEC", "  0", "EOF"};
  for (const std::string eol : {"\n", "\r\n", "\r"}) {
    ASSERT_TRUE(Read(p, padded, eol));
    ASSERT_EQ(Atoms(p).size(), 1u);
    EXPECT_TRUE(At(Atoms(p)[0].pt1, 1.5, 2));
    EXPECT_EQ(Atoms(p)[0].layer, "L1");
  }

  // A SECTION not followed by its name is skipped; the end of the file
  // without "0 EOF" after the last section is no fault.
  ASSERT_TRUE(Read(p, {"0", "SECTION", "9", "X", "0", "SECTION", "2", "ENTITIES", "0", "LINE", "10", "0", "20", "0",
                       "11", "1", "21", "1", "0", "ENDSEC"}));
  EXPECT_EQ(Atoms(p).size(), 1u);
}

// A drawing that cannot be used is refused with its file and cause, and the
// outline read before stays.
TEST_F(DxfRead, RefusedDrawingsSayWhy) {
  struct Case {
    const char* name;
    std::string text;
    std::string cause;  // after "DXF file "<file>""
  };
  auto lines = [](const std::vector<std::string>& l) {
    std::string t;
    for (const std::string& x : l) t += x + "\n";
    return t;
  };
  const std::vector<Case> cases = {
      {"empty", "", ": the file is empty"},
      {"blank lines", "\r\n  \n\n", ": the file is empty"},
      {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0\x01\x02", 24), ": binary DXF is not supported (save it as text DXF)"},
      {"text of another kind", "Hello,\nthis is a letter.\n", ": not a DXF file"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), ": not a DXF file"},
      {"header only", lines({"0", "SECTION", "2", "HEADER", "0", "ENDSEC", "0", "EOF"}),
       ": no usable geometry (the drawing holds no entities)"},
      {"annotation only", lines(Entities({"0", "TEXT", "1", "x", "0", "HATCH", "0", "TEXT", "0", "POINT"})),
       ": no usable geometry (only 1 HATCH, 1 POINT, 2 TEXT, which are not read)"},
      {"paper space only", lines(Entities({"0", "LINE", "67", "1", "10", "0", "20", "0", "11", "1", "21", "1"})),
       ": no usable geometry (only 1 paper-space entity, which is not read)"},
      {"points only", lines(Entities(Lw("1", {{0, 0}}))), ": no usable geometry (only 1 LWPOLYLINE without length)"},
      {"steps within the tolerance", lines(Entities(Lw("0", {{0, 0}, {0.0005, 0.0009}}))),
       ": no usable geometry (only 1 LWPOLYLINE without length)"},
      {"truncated inside a section", lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "10", "0", "20", "0"}),
       " line 10: the file ends early: the ENTITIES section has no end (ENDSEC)"},
      {"truncated after a code", lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "10"}),
       " line 7: the file ends early: group code 10 has no value"},
      {"group code that is no number", lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "ten", "0"}),
       " line 7: 'ten' is not a group code"},
  };
  for (const Case& c : cases) {
    TH_Profile p = ProfileOf({RectOf(0, 0, 1, 1)});
    ctx.log.Clear();
    const std::string file = dir.Write("t.dxf", c.text);
    EXPECT_FALSE(ReadDXFFile(p, true, file, ctx.dxf_read, &ctx.log)) << c.name;
    EXPECT_EQ(ctx.log.Take(), "\r\nDXF file \"" + file + "\"" + c.cause) << c.name;
    ASSERT_EQ(p.lines_set.length(), 1) << c.name;
    EXPECT_EQ(p.lines_set[0].length(), 4) << c.name;
  }
}

// A coordinate that is no finite number, or so large that it would overflow
// in the transforms, is refused with its line and value (it used to read as
// -99999999, or to turn into NAN coordinates).
TEST_F(DxfRead, NumbersThatMakeNoSenseAreRefused) {
  struct Case {
    std::string value;
    std::string cause;
  };
  const std::vector<Case> cases = {
      {"NaN", "'NaN' is not a number (group 20)"},
      {"nan", "'nan' is not a number (group 20)"},
      {"inf", "'inf' is not a number (group 20)"},
      {"-Infinity", "'-Infinity' is not a number (group 20)"},
      {"1e300", "'1e300' is out of range (group 20; values up to 1e9 in size are read)"},
      {"1e400", "'1e400' is not a number (group 20)"},
      {"12,5", "'12,5' is not a number (group 20)"},
  };
  for (const Case& c : cases) {
    TH_Profile p;
    ctx.log.Clear();
    const std::string file = dir.Write("n.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n" + c.value +
                                                     "\n11\n1\n21\n1\n0\nENDSEC\n");
    EXPECT_FALSE(ReadDXFFile(p, true, file, ctx.dxf_read, &ctx.log)) << c.value;
    EXPECT_EQ(ctx.log.Take(), "\r\nDXF file \"" + file + "\" line 10: " + c.cause);
  }
  // A value at the limit is read; the limit also holds for what transforms make of them.
  TH_Profile p;
  ASSERT_TRUE(Read(p, Entities({"0", "LINE", "10", "-1e9", "20", "0", "11", "1e9", "21", "0"})));
  EXPECT_FALSE(Read(p, {"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "0", "LINE", "10", "0", "20", "0",
                        "11", "1e9", "21", "0", "0", "ENDBLK", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0",
                        "INSERT", "2", "B", "41", "1e9", "42", "1e9", "0", "ENDSEC"}));
  const std::string message = ctx.log.Take();
  EXPECT_NE(message.find("line 9: the geometry lies out of range"), std::string::npos) << message;
}

TEST_F(DxfRead, ManyPoints) {
  // Far more than 1025 points in one polyline.
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < 3000; ++i) pts.emplace_back(i, (i % 2) * 0.5);
  TH_Profile p;
  ASSERT_TRUE(Read(p, Entities(Lw("1", pts))));
  EXPECT_EQ(Atoms(p).size(), 3000u);
  EXPECT_TRUE(At(Atoms(p)[2998].pt2, 2999, 0.5));

  // A million vertices, alternating between two points closer than the
  // tolerance: every step is dropped, only the closing line is left.
  std::string text = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n70\n1\n";
  for (int i = 0; i < 1000000; ++i) text += i % 2 ? "10\n0\n20\n0\n" : "10\n0.0005\n20\n0\n";
  text += "0\nENDSEC\n";
  ASSERT_TRUE(ReadDXFFile(p, true, dir.Write("million.dxf", text), ctx.dxf_read, &ctx.log));
  ASSERT_EQ(Atoms(p).size(), 1u);
  EXPECT_TRUE(At(Atoms(p)[0].pt1, 0, 0));
  EXPECT_TRUE(At(Atoms(p)[0].pt2, 0.0005, 0));
}

TEST_F(DxfRead, FormatFailuresKeepTheOutline) {
  struct Case {
    const char* name;
    std::vector<std::string> body;
    std::string message;
  };
  // Every message names the file and the line of the entity.
  const std::string format = "line 15: DXF file format error: ";
  const std::string invalid = "line 15: DXF file is invalid: ";
  const std::vector<Case> cases = {
      {"line without end", {"0", "LINE", "10", "0", "20", "0"}, format + "LINE without its two points"},
      {"X and Y counts differ", {"0", "LWPOLYLINE", "10", "0", "20", "0", "10", "1", "20", "1", "10", "2"},
       format + "LWPOLYLINE with 3 X and 2 Y values"},
      {"arc without radius", {"0", "ARC", "10", "0", "20", "0", "50", "0", "51", "90"}, invalid + "ARC without radius"},
      {"arc with negative radius", {"0", "ARC", "10", "0", "20", "0", "40", "-1", "50", "0", "51", "9"},
       invalid + "ARC with a negative radius"},
      {"arc without end angle", {"0", "ARC", "10", "0", "20", "0", "40", "1", "50", "0"},
       invalid + "ARC without its start and end angles"},
      {"arc with two centres", {"0", "ARC", "10", "0", "20", "0", "10", "1", "20", "1", "40", "1", "50", "0", "51", "9"},
       invalid + "ARC without exactly one centre"},
      {"arc with a radius that is no number", {"0", "ARC", "10", "0", "20", "0", "40", "x", "50", "0", "51", "9"},
       "line 22: 'x' is not a number (group 40)"},
      {"circle without centre", {"0", "CIRCLE", "40", "1"}, invalid + "CIRCLE without exactly one centre"},
      {"circle with NaN radius", {"0", "CIRCLE", "10", "0", "20", "0", "40", "nan"},
       "line 22: 'nan' is not a number (group 40)"},
  };
  for (const Case& c : cases) {
    TH_Profile p = ProfileOf({RectOf(0, 0, 1, 1)});
    ctx.log.Clear();
    std::vector<std::string> body = {"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "1"};
    body.insert(body.end(), c.body.begin(), c.body.end());
    EXPECT_FALSE(Read(p, Entities(body))) << c.name;
    EXPECT_EQ(ctx.log.Text(), "\r\nDXF file \"" + dir.File("t.dxf") + "\" " + c.message) << c.name;
    ASSERT_EQ(p.lines_set.length(), 1) << c.name;
    EXPECT_EQ(p.lines_set[0].length(), 4) << c.name;
  }

  TH_Profile p;
  ctx.log.Clear();
  EXPECT_FALSE(ReadDXFFile(p, true, "  ", ctx.dxf_read, &ctx.log));
  EXPECT_EQ(ctx.log.Text(), "\r\nTH_Profile.ReadDXFFile filename is empty");
}

TEST_F(DxfRead, ErrorsRaisedToTheCaller) {
  TH_Profile p = ProfileOf({RectOf(0, 0, 1, 1)});
  const std::string missing = dir.File("missing.dxf");
  try {
    ReadDXFFile(p, true, missing, ctx.dxf_read, &ctx.log);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  EXPECT_THROW(ReadDXFFile(p, true, dir.File(""), ctx.dxf_read, &ctx.log), EInOutError);  // a folder

  // Group 70 must be an integer, on any entity; the message names the file and line.
  const std::string file =
      dir.Write("bad70.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n70\n1.5\n0\nENDSEC\n");
  try {
    ReadDXFFile(p, true, file, ctx.dxf_read, &ctx.log);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("'1.5'"), std::string::npos) << what;
    EXPECT_NE(what.find(file), std::string::npos) << what;
    EXPECT_NE(what.find("line 16"), std::string::npos) << what;
  }
  EXPECT_EQ(p.lines_set.length(), 1);
  EXPECT_EQ(p.lines_set[0].length(), 4);
}

TEST_F(DxfRead, DamagedInputNeverCrashes) {
  const std::vector<std::string> bodies = {
      // Truncated: a code without its value line.
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n1\n11\n",
      // Values that are no numbers, huge numbers, a 42 on a VERTEX before any Y.
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nNaN\n20\n1e308\n11\n-1e308\n21\ninf\n"
      "0\nPOLYLINE\n70\n1\n0\nVERTEX\n42\n5\n10\n0\n20\n0\n0\nVERTEX\n10\n1e300\n20\n0\n42\n1e300\n0\nSEQEND\n",
      // Binary garbage and a NUL.
      std::string("AutoCAD Binary DXF\r\n\x1a\0\x01\x02\xff\xfe", 26),
      // Bulge on coinciding closing points.
      "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n70\n1\n10\n0\n20\n0\n10\n1\n20\n0\n10\n0\n20\n0\n42\n0.5\n0\nENDSEC\n",
  };
  for (const std::string& body : bodies) {
    TH_Profile p;
    EXPECT_NO_THROW(ReadDXFFile(p, true, dir.Write("bad.dxf", body), ctx.dxf_read, &ctx.log));
  }
  // The closing bulge between coinciding points has no chord: a zero-length line.
  TH_Profile p;
  ASSERT_TRUE(ReadDXFFile(p, true, dir.Write("bad.dxf", bodies.back()), ctx.dxf_read, &ctx.log));
  ASSERT_EQ(Atoms(p).size(), 3u);
  EXPECT_EQ(Atoms(p)[2].line_type, SHAPE_LINE);
  EXPECT_TRUE(At(Atoms(p)[2].pt1, 0, 0));
  EXPECT_TRUE(At(Atoms(p)[2].pt2, 0, 0));
}

}  // namespace
