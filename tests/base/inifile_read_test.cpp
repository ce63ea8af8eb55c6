// How the INI reader finds its file: missing, read, or there but unreadable;
// and what it tells about the lines it read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/inifile.h"

namespace fs = std::filesystem;

namespace {

// The tests run one after another in a process and share one folder, named after the process id.
// SetUp empties it, so a file left by an earlier test can't turn a Missing result into Read.
class IniReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tessor_iniread_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // Most likely there is no locked.ini to reset; the error-code overload then reports into ec,
    // where the other overload would throw out of TearDown.
    fs::permissions(dir_ / "locked.ini", fs::perms::owner_all, ec);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    // The stream closes on return, so the reader built next sees the complete text.
    std::ofstream f(Path(name), std::ios::binary);
    f << text;
  }
  fs::path dir_;
};

TEST_F(IniReadTest, StatusTellsMissingFromUnreadable) {
  EXPECT_EQ(TIniFile(Path("none.ini")).ReadStatus(), TIniReadStatus::Missing);
  EXPECT_EQ(TIniFile(Path("no/such/folder/x.ini")).ReadStatus(), TIniReadStatus::Missing);

  Write("ok.ini", "[A]\r\nk=v\r\n");
  const TIniFile ok(Path("ok.ini"));
  EXPECT_EQ(ok.ReadStatus(), TIniReadStatus::Read);
  // Both lines take five bytes with their CR and LF: 5 + 5 = 10.
  EXPECT_EQ(ok.ReadSize(), 10u);
  EXPECT_EQ(ok.ReadString("A", "k", ""), "v");

  fs::create_directory(Path("folder.ini"));
  const TIniFile folder(Path("folder.ini"));
  EXPECT_EQ(folder.ReadStatus(), TIniReadStatus::Unreadable);
  EXPECT_EQ(folder.ReadError(), "Is a directory");
  EXPECT_FALSE(folder.SectionExists("A"));

  if (::geteuid() != 0) {  // root reads whatever the permissions say
    Write("locked.ini", "[A]\r\nk=v\r\n");
    fs::permissions(Path("locked.ini"), fs::perms::none);
    const TIniFile locked(Path("locked.ini"));
    EXPECT_EQ(locked.ReadStatus(), TIniReadStatus::Unreadable);
    EXPECT_EQ(locked.ReadError(), "Permission denied");
  }
}

TEST_F(IniReadTest, LinesOfKeysStrayLinesAndBinaryText) {
  Write("t.ini", "; head\r\n[A]\r\nk=1\r\n\r\n; note\r\n  K = 2\r\ncut sho\r\n[B]\r\nz=0\r\n");
  const TIniFile ini(Path("t.ini"));
  // Blank and comment lines count too: "; head" is 1, "[A]" is 2, "k=1" is 3, and the equal key "K
  // = 2" on 6 is passed over.
  EXPECT_EQ(ini.LineOf("A", "k"), 3);  // the first of two equal keys
  EXPECT_EQ(ini.LineOf("b", "Z"), 9);
  // Line numbers start at 1, so 0 is free to mean that the key is absent.
  EXPECT_EQ(ini.LineOf("A", "missing"), 0);
  EXPECT_EQ(ini.StrayLines("A"), std::vector<std::string>{"line 7: cut sho"});
  EXPECT_TRUE(ini.StrayLines("B").empty());
  EXPECT_FALSE(ini.ReadHasNul());

  // The length is given because a plain C string would end at the NUL: 5 bytes of header line, 2
  // of "k=", then the bytes 0 and 1 make 9.
  Write("bin.ini", std::string("[A]\r\nk=\0\1", 9));
  EXPECT_TRUE(TIniFile(Path("bin.ini")).ReadHasNul());
}

}  // namespace
