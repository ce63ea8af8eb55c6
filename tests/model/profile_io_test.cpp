#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/inifile.h"
#include "model/profile.h"
#include "model/profile_io.h"
#include "model_test_util.h"

namespace {

class TableFile : public ModelTest {
 protected:
  TTempDir dir;

  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

// A panel of every field, with a line, an arc and a tangent piece in two contours.
TH_Profile Panel() {
  TH_Profile p = ProfileOf({RectOf(0, 0, 100.5, 50)});
  TH_1Poly second;
  second.AddArc("HOLES", 20, 25, 5, 0, PI);
  TH_ATOM piece;
  piece.line_type = SHAPE_TANGENT;
  piece.pt1 = Pt(1, 2);
  piece.pt2 = Pt(3, 4);
  piece.layer = "T";
  second.AddLine(piece);
  p.lines_set.AddPoly(second);
  p.Name = "Sheet A";
  p.Material_type = "steel";
  p.Num = 5;
  p.prority = -2;
  p.bCanMirror = true;
  p.comment = "spare";
  p.SourceFile = "D:\\dxf\\sheet a.dxf";
  p.band_width = 0.125;
  p.grinding_width = 1e-7;
  p.cost = 12.5;
  p.Gen_GUID('.');
  return p;
}

TEST_F(TableFile, RoundTripOfEveryField) {
  for (char sep : {'.', ','}) {
    TH_Profiles table;
    table.Add(Panel());
    TH_Profile part = ProfileOf({PolygonOf({Pt(-1.25, 0), Pt(3, 0), Pt(0, 7.75)})});
    part.Name = "Part";
    part.Num = 3;
    part.bCanMirror = false;
    part.GUID = "custom id";
    table.Add(part);
    const std::string file = dir.File(std::string("t") + sep + ".rpd");
    ASSERT_TRUE(SaveProfileTable(table, file, sep));
    // Reals are written with the separator given.
    EXPECT_NE(Slurp(file).find(std::string("COST=12") + sep + "5\r\n"), std::string::npos);

    TH_Profiles back;
    ASSERT_TRUE(ReadProfileTable(back, file, sep, &ctx.log));
    ASSERT_EQ(back.length(), 2);
    for (int i = 0; i < 2; ++i) {
      const TH_Profile& a = table[i];
      const TH_Profile& b = back[i];
      EXPECT_EQ(b.GUID, a.GUID);
      EXPECT_EQ(b.Name, a.Name);
      EXPECT_EQ(b.Material_type, a.Material_type);
      EXPECT_EQ(b.Num, a.Num);
      EXPECT_EQ(b.prority, a.prority);
      EXPECT_EQ(b.bCanMirror, a.bCanMirror);
      EXPECT_EQ(b.comment, a.comment);
      EXPECT_EQ(b.SourceFile, a.SourceFile);
      EXPECT_EQ(b.band_width, a.band_width);
      EXPECT_EQ(b.grinding_width, a.grinding_width);
      EXPECT_EQ(b.cost, a.cost);
      EXPECT_EQ(b.Area, 0);
      // One contour holding every element of every contour, in order.
      ASSERT_EQ(b.lines_set.length(), 1);
      std::vector<TH_ATOM> all;
      for (const TH_1Poly& c : a.lines_set.polys) all.insert(all.end(), c.atoms.begin(), c.atoms.end());
      ASSERT_EQ(b.lines_set[0].length(), static_cast<int>(all.size()));
      for (size_t k = 0; k < all.size(); ++k) {
        const TH_ATOM& x = all[k];
        const TH_ATOM& y = b.lines_set[0].atoms[k];
        EXPECT_EQ(y.pt1.X, x.pt1.X);
        EXPECT_EQ(y.pt1.Y, x.pt1.Y);
        EXPECT_EQ(y.pt2.X, x.pt2.X);
        EXPECT_EQ(y.pt2.Y, x.pt2.Y);
        EXPECT_EQ(y.layer, x.layer);
        EXPECT_EQ(y.clockwise, x.clockwise);
        // Line and arc kinds come back; any other kind comes back as a line.
        EXPECT_EQ(y.line_type, x.line_type == SHAPE_ARC ? SHAPE_ARC : SHAPE_LINE);
        if (x.line_type == SHAPE_ARC) {
          EXPECT_EQ(y.pt_ori1.X, x.pt_ori1.X);
          EXPECT_NEAR(y.radius1, 5, 1e-12);
        }
      }
    }
  }
}

TEST_F(TableFile, WrittenText) {
  TH_Profile p;
  p.lines_set.AddPoly(TH_1Poly());
  p.lines_set[0].AddDirectLine("", 0.5, 0, 1e20, -3);
  p.Name = "L";
  p.Material_type = "m";
  p.Num = 2;
  p.prority = 1;
  p.cost = 1.25;
  p.GUID = "G";
  TIniFile ini(dir.File("w.ppd"));
  EXPECT_TRUE(WriteProfileSection(p, ini, "PROFILE1", '.'));
  EXPECT_EQ(ini.ToString(),
            "[PROFILE1]\r\nRAW_ID=G\r\nLABEL=L\r\nMAT_TYPE=m\r\nQUANTITY=2\r\nPRIORITY=1\r\nMIRROR=1\r\n"
            "COMMENT=\r\nSOURCE_FILE=\r\nBAND_WIDTH=0\r\nGRINDING_WIDTH=0\r\nCOST=1.25\r\n"
            "MyLine_1_T=1\r\nMyLine_1_C=0\r\nMyLine_1_P1X=0.5\r\nMyLine_1_P1Y=0\r\nMyLine_1_P2X=1E20\r\n"
            "MyLine_1_P2Y=-3\r\nMyLine_1_POX=0\r\nMyLine_1_POY=0\r\nMyLine_1_LAYER=0\r\nLine_num=1\r\n");
}

TEST_F(TableFile, DefaultsGapsAndDamagedSections) {
  const std::string file = dir.Write("d.ppd",
                                     "[profile1]\r\n"  // names match without regard to case
                                     "label=no keys\r\nMAT_TYPE= \r\nmyline_1_t=0\r\nMyLine_1_P1X=3\r\n"
                                     "MyLine_1_POX=0\r\nMyLine_1_P1Y=4\r\nLine_num=1\r\n"
                                     "[PROFILE2]\r\nLABEL=two\r\nQUANTITY=x\r\nLine_num=0\r\nMIRROR=7\r\nCOST=bad\r\n"
                                     "[PROFILE4]\r\nLABEL=after the gap\r\n"
                                     "[PROFILE3X]\r\nLABEL=other\r\n");
  TH_Profiles list;
  TH_Profile kept;
  kept.Name = "kept";
  list.Add(kept);
  ASSERT_TRUE(ReadProfileTable(list, file, '.', &ctx.log));
  ASSERT_EQ(list.length(), 3);  // appended after what the list held; PROFILE4 is not reached
  EXPECT_EQ(list[0].Name, "kept");

  const TH_Profile& a = list[1];
  EXPECT_EQ(a.Name, "no keys");
  EXPECT_EQ(a.Material_type, "");  // a blank value reads back empty
  EXPECT_EQ(a.Num, 1);
  EXPECT_EQ(a.prority, 1);
  EXPECT_FALSE(a.bCanMirror);
  EXPECT_EQ(a.cost, 0);  // a file without the cost key
  ASSERT_EQ(a.lines_set.length(), 1);
  ASSERT_EQ(a.lines_set[0].length(), 1);
  const TH_ATOM& arc = a.lines_set[0][0];
  EXPECT_EQ(arc.line_type, SHAPE_ARC);
  EXPECT_TRUE(arc.clockwise);  // "_C" missing: 1
  EXPECT_EQ(arc.radius1, 5);   // from (3, 4) to the centre (0, 0)
  EXPECT_EQ(arc.layer, "0");
  // No RAW_ID: a GUID from the geometry, material type and source file.
  EXPECT_EQ(a.GUID, "97__");  // check code 7 * 3 + 19 * 4

  const TH_Profile& b = list[2];
  EXPECT_EQ(b.Num, 1);  // a value that does not convert takes the default
  EXPECT_TRUE(b.bCanMirror);
  EXPECT_EQ(b.cost, 0);
  ASSERT_EQ(b.lines_set.length(), 1);  // Line_num 0: one empty contour
  EXPECT_EQ(b.lines_set[0].length(), 0);
  EXPECT_EQ(b.GUID, "0__");

  // A count far beyond the keys of its section is cut at their number; a
  // negative one reads no element.
  const std::string huge = dir.Write("h.ppd",
                                     "[PROFILE1]\r\nLine_num=2000000000\r\nMyLine_1_P2X=1\r\n"
                                     "[PROFILE2]\r\nLine_num=-5\r\n");
  TH_Profiles h;
  ASSERT_TRUE(ReadProfileTable(h, huge, '.', &ctx.log));
  ASSERT_EQ(h.length(), 2);
  EXPECT_EQ(h[0].lines_set[0].length(), 2);
  EXPECT_EQ(h[0].lines_set[0][0].pt2.X, 1);
  EXPECT_EQ(h[1].lines_set[0].length(), 0);
}

TEST_F(TableFile, FilesAndNames) {
  // Saving replaces every section of the file, also those of other names.
  const std::string file = dir.Write("old.ppd", "[OTHER]\r\nA=1\r\n[PROFILE1]\r\nLABEL=x\r\n[PROFILE2]\r\nLABEL=y\r\n");
  TH_Profiles one;
  one.Add(Panel());
  ASSERT_TRUE(SaveProfileTable(one, file, '.'));
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"PROFILE1"});
  EXPECT_EQ(ini.ReadString("PROFILE1", "LABEL", ""), "Sheet A");

  // An empty list saved to a new name creates no file; over an old one it empties it.
  TH_Profiles none;
  ASSERT_TRUE(SaveProfileTable(none, dir.File("new.ppd"), '.'));
  EXPECT_FALSE(std::filesystem::exists(dir.File("new.ppd")));
  ASSERT_TRUE(SaveProfileTable(none, file, '.'));
  EXPECT_EQ(TIniFile(file).ReadSections(), std::vector<std::string>{});

  // A missing file reads as one without sections.
  ASSERT_TRUE(ReadProfileTable(none, dir.File("missing.ppd"), '.', &ctx.log));
  EXPECT_EQ(none.length(), 0);

  // Empty names are refused with a message.
  for (const std::string name : {"", "   "}) {
    ctx.log.Clear();
    EXPECT_FALSE(SaveProfileTable(one, name, '.', &ctx.log));
    EXPECT_EQ(ctx.log.Take(), "\r\nfilename is empty");
    EXPECT_FALSE(ReadProfileTable(none, name, '.', &ctx.log));
    EXPECT_EQ(ctx.log.Take(), "\r\nfilename is empty");
  }
}

}  // namespace
