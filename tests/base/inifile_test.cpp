/*
 * Checks how TIniFile parses, changes and saves INI text, mostly by comparing exact bytes on disk.
 * Typical tests write through one object, call UpdateFile, compare the file with the expected text
 * and then read it through a second object, so that values come from the disk and not from memory.
 * Others load text from a string and look at the result in memory. Changes reach the disk through
 * UpdateFile, which leaves the file alone when nothing has changed. The fixture gives the tests a
 * temporary folder of their own and removes it afterwards.
 */
#include "base/inifile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/errors.h"
#include "base/numtext.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep the folders of different tests apart, also when
    // several processes run them at the same time.
    dir_ = fs::temp_directory_path() /
           ("tessor_ini_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string ReadAll(const std::string& path) {
    // Binary mode keeps line ends as they are on disk, which the comparisons of CRLF and bare LF
    // depend on.
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  static void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
  }
  fs::path dir_;
};

TEST_F(IniFileTest, WritesCrLfInOrderGivenAndReadsBackWithoutCase) {
  std::string path = Path("t.ini");
  {
    TIniFile ini(path);
    ini.WriteString("PROFILE1", "RAW_ID", "abc");
    ini.WriteString("PROFILE1", "LABEL", " padded ");
    ini.WriteInteger("PROFILE1", "QUANTITY", -3);
    ini.WriteBool("PROFILE1", "MIRROR", true);
    ini.WriteFloat("PROFILE1", "BAND_WIDTH", 0.25, '.');
    ini.WriteString("Other", "k", "v");
    // Names match without regard to case, so this replaces the value of LABEL written above. The
    // key keeps its first spelling and its place between RAW_ID and QUANTITY, and no second
    // section appears.
    ini.WriteString("profile1", "label", "second");  // same section and key
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadAll(path),
            "[PROFILE1]\r\nRAW_ID=abc\r\nLABEL=second\r\nQUANTITY=-3\r\nMIRROR=1\r\nBAND_WIDTH=0.25\r\n"
            "[Other]\r\nk=v\r\n");

  // A new object has to parse the saved file, so these reads prove what was stored and not what
  // the writer still held.
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("profile1", "raw_id", "x"), "abc");
  EXPECT_EQ(ini.ReadInteger("Profile1", "Quantity", 1), -3);
  EXPECT_TRUE(ini.ReadBool("PROFILE1", "MIRROR", false));
  EXPECT_EQ(ini.ReadFloat("PROFILE1", "BAND_WIDTH", 0, '.'), 0.25);
  EXPECT_EQ(ini.ReadString("PROFILE1", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("nosuch", "LABEL", "dflt"), "dflt");
  EXPECT_TRUE(ini.SectionExists("OTHER"));
  EXPECT_TRUE(ini.ValueExists("other", "K"));
  EXPECT_FALSE(ini.ValueExists("other", "LABEL"));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"PROFILE1", "Other"}));
}

TEST_F(IniFileTest, ReadValuesLoseBlanksAndQuotes) {
  TIniFile ini("");
  ini.LoadFromString(
      "; a comment\n"
      "orphan=before any section\n"
      "[S]\n"
      "\n"
      "  a =  x y  \r\n"
      "b=\"  quoted  \"\n"
      "c= \"q\" \n"
      "d=\"\n"
      "e=\n"
      "no equals sign\n"
      "f=1=2\n"
      "[S]\n"
      "a=second section\n"
      "[ T ]\n"
      "a=first\n"
      "A=duplicate key\n"
      "MAT_TYPE= \n"
      "last=no newline");
  // The value loses the blanks around it but keeps the one inside. The later [S] section has its
  // own "a", which does not replace the first.
  EXPECT_EQ(ini.ReadString("S", "a", "?"), "x y");
  // One enclosing pair of quotes is removed after trimming, so the blanks inside the pair survive.
  EXPECT_EQ(ini.ReadString("S", "b", "?"), "  quoted  ");
  // The blanks here lie outside the quotes; they go first, and then the pair can be recognised.
  EXPECT_EQ(ini.ReadString("S", "c", "?"), "q");
  // A single quote is no pair and stays as the value.
  EXPECT_EQ(ini.ReadString("S", "d", "?"), "\"");
  EXPECT_EQ(ini.ReadString("S", "e", "?"), "");
  // The line is split at its first equals sign; later ones belong to the value.
  EXPECT_EQ(ini.ReadString("S", "f", "?"), "1=2");
  EXPECT_EQ(ini.ReadString("S", "no equals sign", "?"), "?");
  EXPECT_EQ(ini.ReadString("T", "a", "?"), "first");  // the first of repeated keys wins
  EXPECT_EQ(ini.ReadString("T", "MAT_TYPE", "?"), "");
  EXPECT_EQ(ini.ReadString("T", "last", "?"), "no newline");
  // A key line ahead of the first header belongs to no section, not even to one with an empty
  // name, yet ToString still gives it back.
  EXPECT_FALSE(ini.ValueExists("", "orphan"));
  // The repeated [S] is listed once, and "[ T ]" loses the blanks inside its brackets.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"S", "T"}));
  // "A" equals "a" without case, so it is not listed again. An empty value still counts as a key.
  EXPECT_EQ(ini.ReadSection("t"), (std::vector<std::string>{"a", "MAT_TYPE", "last"}));
  EXPECT_TRUE(ini.ReadSection("nosuch").empty());
  for (const char* section : {"S", "t", "nosuch"}) EXPECT_EQ(ini.SectionKeyCount(section), ini.ReadSection(section).size());

  // Writes go to the first of repeated sections; comments and other lines stay.
  ini.WriteString("s", "a", "new");
  EXPECT_EQ(ini.ReadString("S", "a", "?"), "new");
  // Just the line of the changed key is built anew, so "  a =  x y  " becomes "a=new" while "c=
  // "q" " keeps its blanks and quotes. Line ends come out as CRLF whatever they were, and the
  // header of T is written without its inner blanks.
  EXPECT_EQ(ini.ToString(),
            "; a comment\r\norphan=before any section\r\n"
            "[S]\r\n\r\na=new\r\nb=\"  quoted  \"\r\nc= \"q\" \r\nd=\"\r\ne=\r\nno equals sign\r\nf=1=2\r\n"
            "[S]\r\na=second section\r\n"
            "[T]\r\na=first\r\nA=duplicate key\r\nMAT_TYPE= \r\nlast=no newline\r\n");
  // Erasing removes every section of the name.
  ini.EraseSection("S");
  EXPECT_FALSE(ini.SectionExists("S"));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"T"}));
}

// Every written value reads back as written, from memory and from the file:
// values that reading would trim or unquote are written between quotes.
TEST_F(IniFileTest, WrittenValuesReadBackAsWritten) {
  const std::string path = Path("round.ini");
  // Left is the value given, right the text expected after the equals sign. Quotes are added where
  // reading would take something away: outer blanks, a trailing CR, a leading NUL, or an enclosing
  // pair of quotes, which gets a second pair around it. A lone quote and quotes that don't enclose
  // the value need no protection.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {" padded ", "\" padded \""},
      {"5.\r", "\"5.\r\""},
      {std::string("\0x", 2), std::string("\"\0x\"", 4)},
      {"\"q\"", "\"\"q\"\""},
      {"\"", "\""},
      {"a \"b\"", "a \"b\""},
      {"", ""},
  };
  {
    TIniFile ini(path);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      ini.WriteString("S", "k" + std::to_string(i), cases[i].first);
      // Read before UpdateFile, so this checks the value held in memory; the loop over the
      // reopened file checks the stored one.
      EXPECT_EQ(ini.ReadString("S", "k" + std::to_string(i), "?"), cases[i].first) << i;
    }
    ini.UpdateFile();
  }
  std::string expected = "[S]\r\n";
  for (std::size_t i = 0; i < cases.size(); ++i) expected += "k" + std::to_string(i) + "=" + cases[i].second + "\r\n";
  EXPECT_EQ(ReadAll(path), expected);
  TIniFile again(path);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(again.ReadString("S", "k" + std::to_string(i), "?"), cases[i].first) << i;
    again.WriteString("S", "k" + std::to_string(i), cases[i].first);
  }
  // The result tells whether the file was written. Values that gain quotes must also compare equal
  // to what is stored, or this would be true.
  EXPECT_FALSE(again.UpdateFile());  // writing the same values again changes nothing

  // A line break would start a line of its own, here a key: it is written as
  // a blank, and the file keeps one line per key.
  TIniFile pasted(Path("pasted.ini"));
  pasted.WriteString("S", "COMMENT", "first line\r\nQUANTITY=999\n");
  pasted.UpdateFile();
  // Each LF becomes a blank and the CR stays. The final LF leaves a blank at the end, which
  // reading would trim, so the value is put between quotes.
  EXPECT_EQ(ReadAll(Path("pasted.ini")), "[S]\r\nCOMMENT=\"first line\r QUANTITY=999 \"\r\n");
  TIniFile reread(Path("pasted.ini"));
  EXPECT_EQ(reread.ReadString("S", "COMMENT", "?"), "first line\r QUANTITY=999 ");
  EXPECT_FALSE(reread.ValueExists("S", "QUANTITY"));
}

TEST_F(IniFileTest, NumbersWithDefaults) {
  TIniFile ini("");
  ini.LoadFromString(
      "[N]\nhex=0x808080\nhex2=$FF\nneg=-7\nbad=12x\nreal=1.5\nbadreal=1,5x\nexp=1E-6\n"
      "b0=0\nb2=2\nbtext=yes\n");
  EXPECT_EQ(ini.ReadInteger("N", "hex", 0), 0x808080);
  EXPECT_EQ(ini.ReadInteger("N", "hex2", 0), 255);
  EXPECT_EQ(ini.ReadInteger("N", "neg", 0), -7);
  // The whole text has to be a number: "12x" gives the default, not 12.
  EXPECT_EQ(ini.ReadInteger("N", "bad", 1), 1);
  EXPECT_EQ(ini.ReadInteger("N", "missing", 1), 1);
  EXPECT_EQ(ini.ReadFloat("N", "real", 0, '.'), 1.5);
  EXPECT_EQ(ini.ReadFloat("N", "badreal", 3, '.'), 3);
  EXPECT_EQ(ini.ReadFloat("N", "exp", 0, '.'), 1e-6);
  EXPECT_FALSE(ini.ReadBool("N", "b0", true));
  EXPECT_TRUE(ini.ReadBool("N", "b2", false));   // any non-zero integer
  EXPECT_TRUE(ini.ReadBool("N", "btext", true));  // not an integer: the default
  // The same text with the opposite default shows that the result comes from the default and not
  // from the word "yes".
  EXPECT_FALSE(ini.ReadBool("N", "btext", false));
}

TEST_F(IniFileTest, RealsUseTheGivenSeparator) {
  std::string path = Path("comma.ini");
  {
    TIniFile ini(path);
    ini.WriteFloat("S", "x", -12.75, ',');
    // With 16 integer digits this value takes the exponent form, and the separator applies to its
    // mantissa as well.
    ini.WriteFloat("S", "y", 1.5e15, ',');
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadAll(path), "[S]\r\nx=-12,75\r\ny=1,5E15\r\n");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadFloat("S", "x", 0, ','), -12.75);
  EXPECT_EQ(ini.ReadFloat("S", "y", 0, ','), 1.5e15);
}

TEST_F(IniFileTest, EraseAllSectionsRemovesEveryName) {
  std::string path = Path("table.ppd");
  WriteAll(path, "[PROFILE1]\r\nLABEL=a\r\n[Custom]\r\nx=1\r\n[PROFILE7]\r\nLABEL=b\r\n");
  {
    TIniFile ini(path);
    // The erasing goes by the names found in the file, so "Custom" and the gap between PROFILE1
    // and PROFILE7 make no difference.
    EraseAllSections(ini);
    EXPECT_TRUE(ini.ReadSections().empty());
    ini.WriteString("PROFILE1", "LABEL", "new");
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadAll(path), "[PROFILE1]\r\nLABEL=new\r\n");
  {  // erasing everything and writing nothing empties an existing file
    TIniFile ini(path);
    EraseAllSections(ini);
    ini.UpdateFile();
  }
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(ReadAll(path), "");
}

TEST_F(IniFileTest, FileWrittenOnlyWhenChanged) {
  std::string path = Path("empty.rpd");
  {  // an empty table saved under a new name creates no file
    // The file doesn't exist and there is nothing to erase, so the object stays unchanged and
    // UpdateFile has nothing to write.
    TIniFile ini(path);
    EraseAllSections(ini);
    ini.UpdateFile();
  }
  EXPECT_FALSE(fs::exists(path));

  // Unchanged content is not rewritten (the odd line ends survive).
  WriteAll(path, "[S]\nk=v\n");
  {
    TIniFile ini(path);
    // Writing an equal value is no change. A rewrite would show, because it would turn the bare LF
    // ends into CRLF.
    ini.WriteString("S", "k", "v");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadAll(path), "[S]\nk=v\n");
  {
    TIniFile ini(path);
    // Erasing a section that isn't there must not count as a change either.
    ini.EraseSection("nosuch");
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadAll(path), "[S]\nk=v\n");
}

TEST_F(IniFileTest, UnwritableFileThrowsNamingIt) {
  std::string path = Path("no/such/dir/t.ini");
  TIniFile ini(path);
  // Neither the constructor nor this write objects to the missing folder; the error comes when
  // UpdateFile tries to create the file.
  ini.WriteString("S", "k", "v");
  try {
    ini.UpdateFile();
    FAIL() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

TEST_F(IniFileTest, LargeTableRoundTrip) {
  // A table of 80 000 keys in 400 sections comes back complete.
  std::string path = Path("big.ppd");
  const int sections = 400, keys = 200;
  {
    TIniFile ini(path);
    for (int s = 1; s <= sections; ++s) {
      std::string sec = "PROFILE" + std::to_string(s);
      for (int k = 1; k <= keys; ++k) ini.WriteInteger(sec, "MyLine_" + std::to_string(k) + "_T", s + k);
    }
    ini.UpdateFile();
  }
  TIniFile ini(path);
  long long sum = 0;
  for (int s = 1; s <= sections; ++s) {
    std::string sec = "profile" + std::to_string(s);
    // Section and key are spelled in another case than when written. A lost key would read as 0,
    // and as the smallest stored value is 1 + 1 = 2, the sum would fall short of the expected 24
    // 080 000.
    for (int k = 1; k <= keys; ++k) sum += ini.ReadInteger(sec, "MYLINE_" + std::to_string(k) + "_t", 0);
  }
  long long expected = 0;
  for (int s = 1; s <= sections; ++s)
    for (int k = 1; k <= keys; ++k) expected += s + k;
  EXPECT_EQ(sum, expected);
  EraseAllSections(ini);
  EXPECT_TRUE(ini.ReadSections().empty());
}

}  // namespace
