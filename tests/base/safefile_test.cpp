#include "base/safefile.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/inifile.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// Every file of the folder, by name.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The id of a child process that has already ended, so that it names no
// process; -1 when no child could be started.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  if (child > 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  return child;
}

class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tessor_safe_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    safe_write_testing::SetFaultHook(nullptr);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(SafeFileTest, ReplacesTheFileWholeKeepingItsPermissionsAndItsLink) {
  const std::string path = Path("t.txt");
  SafeWriteFile(path, "first");
  EXPECT_EQ(ReadAll(path), "first");
  ::chmod(path.c_str(), 0640);
  SafeWriteFile(path, std::string(100000, 'x'));
  EXPECT_EQ(ReadAll(path).size(), 100000u);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  SafeWriteFile(path, "");
  EXPECT_EQ(ReadAll(path), "");

  // A link stays a link; the file it points to is replaced.
  fs::create_directories(dir_ / "real");
  WriteAll(dir_ / "real" / "target.txt", "old");
  fs::create_symlink(dir_ / "real" / "target.txt", dir_ / "link.txt");
  SafeWriteFile(Path("link.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(ReadAll(dir_ / "real" / "target.txt"), "new");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"link.txt", "real", "t.txt"}));
  EXPECT_EQ(Names(dir_ / "real"), std::vector<std::string>{"target.txt"});
}

// A failure at any stage of a write leaves the old file as it was, removes the
// temporary file, and names the file and the system's reason.
TEST_F(SafeFileTest, AFailureAtAnyStageLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    TSafeWriteStage stage;
    int err;
    const char* message;
  };
  const Case cases[] = {
      {TSafeWriteStage::Create, EACCES, "Cannot create file"},
      {TSafeWriteStage::Write, ENOSPC, "Cannot write file"},
      {TSafeWriteStage::Sync, EIO, "Cannot write file"},
      {TSafeWriteStage::Replace, EXDEV, "Cannot replace file"},
  };
  const std::string path = Path("table.ppd");
  WriteAll(path, "old content");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    safe_write_testing::SetFaultHook([&c](TSafeWriteStage stage, const std::string&) {
      return stage == c.stage ? c.err : 0;
    });
    try {
      SafeWriteFile(path, "new content");
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      EXPECT_NE(what.find("table.ppd"), std::string::npos) << what;
      EXPECT_NE(what.find(std::generic_category().message(c.err)), std::string::npos) << what;
    }
    EXPECT_EQ(ReadAll(path), "old content");
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"table.ppd"});
  }
}

TEST_F(SafeFileTest, RealSystemFailuresNameTheFileAndTheReason) {
  // The target is a folder: the rename fails, nothing else changes.
  fs::create_directories(dir_ / "taken.csv");
  EXPECT_THROW(SafeWriteFile(Path("taken.csv"), "x"), EInOutError);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"taken.csv"});
  // The folder does not exist.
  try {
    SafeWriteFile(Path("no/such/job_1.dxf"), "x");
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + Path("no/such/job_1.dxf") +
                                         "\": " + std::generic_category().message(ENOENT));
  }
}

// A process killed while writing leaves its temporary twin; the next write
// of the same file removes it, but not the twin of a process that still runs.
TEST_F(SafeFileTest, TheNextWriteRemovesTwinsOfKilledProcesses) {
  const pid_t child = EndedProcess();
  ASSERT_GT(child, 0);
  const std::string dead = ".table.ppd.tmp-" + std::to_string(child) + "-0";
  const std::string alive = ".table.ppd.tmp-1-0";
  for (const std::string& name : {dead, alive, std::string(".other.ppd.tmp-") + std::to_string(child) + "-0",
                                   std::string(".table.ppd.tmp-x-0")})
    WriteAll(dir_ / name, "cut");
  SafeWriteFile(Path("table.ppd"), "whole");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{std::string(".other.ppd.tmp-") + std::to_string(child) + "-0",
                                                   alive, ".table.ppd.tmp-x-0", "table.ppd"}));
}

// A small file system filled up for real: a tmpfs where the test may mount one.
TEST_F(SafeFileTest, AFullFileSystemLeavesTheOldFile) {
  const fs::path mnt = dir_ / "small";
  fs::create_directories(mnt);
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::generic_category().message(errno)
                 << "); the fault hook tests cover this path";
  struct Unmount {
    fs::path p;
    ~Unmount() { ::umount(p.c_str()); }
  } unmount{mnt};

  const std::string path = (mnt / "profiles.csv.ppd").string();
  const std::string old_text(20000, 'o');
  SafeWriteFile(path, old_text);
  try {
    SafeWriteFile(path, std::string(200000, 'n'));
    ADD_FAILURE() << "a 200 kB file fitted into 64 kB";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(std::generic_category().message(ENOSPC)), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadAll(path), old_text);
  EXPECT_EQ(Names(mnt), std::vector<std::string>{"profiles.csv.ppd"});

  // The INI writer on the same full disk: the table stays readable as it was.
  TIniFile ini(path);
  for (int i = 0; i < 5000; ++i) ini.WriteString("PROFILE1", "KEY" + std::to_string(i), std::string(40, 'v'));
  EXPECT_THROW(ini.UpdateFile(), EInOutError);
  EXPECT_EQ(ReadAll(path), old_text);
  EXPECT_EQ(Names(mnt), std::vector<std::string>{"profiles.csv.ppd"});
}

TEST_F(SafeFileTest, AFileSetReplacesNothingUntilEveryFileIsWritten) {
  WriteAll(dir_ / "job_1.dxf", "old drawing");
  WriteAll(dir_ / "job_summary.csv", "old summary");
  {
    // The second file fails: the first keeps its old content.
    safe_write_testing::SetFaultHook([](TSafeWriteStage stage, const std::string& target) {
      return stage == TSafeWriteStage::Write && target.find("summary") != std::string::npos ? ENOSPC : 0;
    });
    TSafeFileSet files;
    files.Stage(Path("job_1.dxf"), "new drawing");
    EXPECT_THROW(files.Stage(Path("job_summary.csv"), "new summary"), EInOutError);
  }  // the set goes away uncommitted
  EXPECT_EQ(ReadAll(dir_ / "job_1.dxf"), "old drawing");
  EXPECT_EQ(ReadAll(dir_ / "job_summary.csv"), "old summary");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"job_1.dxf", "job_summary.csv"}));

  // A target that is a folder is refused when it is staged, before any rename.
  safe_write_testing::SetFaultHook(nullptr);
  fs::create_directories(dir_ / "job_detail_1.csv");
  {
    TSafeFileSet files;
    files.Stage(Path("job_1.dxf"), "new drawing");
    EXPECT_THROW(files.Stage(Path("job_detail_1.csv"), "new detail"), EInOutError);
  }
  EXPECT_EQ(ReadAll(dir_ / "job_1.dxf"), "old drawing");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"job_1.dxf", "job_detail_1.csv", "job_summary.csv"}));
  fs::remove(dir_ / "job_detail_1.csv");

  TSafeFileSet files;
  files.Stage(Path("job_1.dxf"), "new drawing");
  files.Stage(Path("job_summary.csv"), "new summary");
  EXPECT_EQ(files.Targets(), (std::vector<std::string>{Path("job_1.dxf"), Path("job_summary.csv")}));
  EXPECT_EQ(ReadAll(dir_ / "job_1.dxf"), "old drawing");  // staged, not yet committed
  files.Commit();
  EXPECT_EQ(ReadAll(dir_ / "job_1.dxf"), "new drawing");
  EXPECT_EQ(ReadAll(dir_ / "job_summary.csv"), "new summary");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"job_1.dxf", "job_summary.csv"}));
}

// A set settles its folder once for all its files: the twins that killed
// processes left of every file committed go, also when a later rename fails
// (the files renamed before it stay replaced, the rest keep their old
// content, and no twin of this process is left).
TEST_F(SafeFileTest, AFileSetRemovesTheStaleTwinsOfEveryFileItReplaced) {
  const pid_t child = EndedProcess();
  ASSERT_GT(child, 0);
  const std::string dead = std::to_string(child);
  for (const char* name : {"job_1.dxf", "job_2.dxf", "job_summary.csv"}) {
    WriteAll(dir_ / name, "old");
    WriteAll(dir_ / ("." + std::string(name) + ".tmp-" + dead + "-0"), "cut");
  }
  {
    TSafeFileSet files;
    files.Stage(Path("job_1.dxf"), "new 1");
    files.Stage(Path("job_2.dxf"), "new 2");
    files.Commit();
  }
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{".job_summary.csv.tmp-" + dead + "-0", "job_1.dxf", "job_2.dxf",
                                                   "job_summary.csv"}));
  EXPECT_EQ(ReadAll(dir_ / "job_2.dxf"), "new 2");

  WriteAll(dir_ / (".job_1.dxf.tmp-" + dead + "-0"), "cut");
  safe_write_testing::SetFaultHook([](TSafeWriteStage stage, const std::string& target) {
    return stage == TSafeWriteStage::Replace && target.find("job_2") != std::string::npos ? EXDEV : 0;
  });
  TSafeFileSet files;
  files.Stage(Path("job_1.dxf"), "newer 1");
  files.Stage(Path("job_2.dxf"), "newer 2");
  files.Stage(Path("job_summary.csv"), "newer summary");
  EXPECT_THROW(files.Commit(), EInOutError);
  EXPECT_EQ(ReadAll(dir_ / "job_1.dxf"), "newer 1");
  EXPECT_EQ(ReadAll(dir_ / "job_2.dxf"), "new 2");
  EXPECT_EQ(ReadAll(dir_ / "job_summary.csv"), "old");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{".job_summary.csv.tmp-" + dead + "-0", "job_1.dxf", "job_2.dxf",
                                                   "job_summary.csv"}));
}

// A set with files to remove removes them only when it replaces its own
// files: one that cannot go stops the set before anything changes, and a
// failed rename puts back what was moved aside.
TEST_F(SafeFileTest, AFileSetRemovesItsStaleFilesInTheSameStep) {
  for (const char* name : {"job_1.dxf", "job_2.dxf", "job_3.dxf"}) WriteAll(dir_ / name, std::string("old ") + name);
  const std::vector<std::string> all = {"job_1.dxf", "job_2.dxf", "job_3.dxf"};
  struct Case {
    const char* fails;  // the file whose rename fails
    std::vector<std::string> left;
  };
  for (const Case& c : {Case{"job_3", all}, Case{"job_1", all}}) {
    SCOPED_TRACE(c.fails);
    safe_write_testing::SetFaultHook([&c](TSafeWriteStage stage, const std::string& target) {
      return stage == TSafeWriteStage::Replace && target.find(c.fails) != std::string::npos ? EACCES : 0;
    });
    TSafeFileSet files;
    files.Stage(Path("job_1.dxf"), "new");
    files.StageRemoval(Path("job_2.dxf"));
    files.StageRemoval(Path("job_3.dxf"));
    EXPECT_THROW(files.Commit(), EInOutError);
    EXPECT_EQ(Names(dir_), c.left);
    EXPECT_EQ(ReadAll(dir_ / "job_2.dxf"), "old job_2.dxf");
    EXPECT_EQ(ReadAll(dir_ / "job_1.dxf"), "old job_1.dxf");
  }
  safe_write_testing::SetFaultHook(nullptr);
  TSafeFileSet files;
  files.Stage(Path("job_1.dxf"), "new");
  files.StageRemoval(Path("job_2.dxf"));
  files.StageRemoval(Path("job_3.dxf"));
  files.StageRemoval(Path("job_4.dxf"));  // never there
  EXPECT_EQ(ReadAll(dir_ / "job_3.dxf"), "old job_3.dxf");  // staged, not yet committed
  files.Commit();
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"job_1.dxf"}));
  EXPECT_EQ(ReadAll(dir_ / "job_1.dxf"), "new");
}

// A set is flushed once: every file is written before any is flushed, all
// are flushed before any is renamed, and a flush that fails leaves every
// target as it was.
TEST_F(SafeFileTest, AFileSetIsFlushedTogetherBeforeItsRenames) {
  std::vector<std::string> stages;
  safe_write_testing::SetFaultHook([&stages](TSafeWriteStage stage, const std::string& target) {
    const char* names[] = {"create", "write", "sync", "replace"};
    stages.push_back(std::string(names[static_cast<int>(stage)]) + " " + fs::path(target).filename().string());
    return 0;
  });
  TSafeFileSet files;
  files.Stage(Path("a.dxf"), "a");
  files.Stage(Path("b.csv"), "b");
  files.Commit();
  EXPECT_EQ(stages, (std::vector<std::string>{"create a.dxf", "write a.dxf", "create b.csv", "write b.csv", "sync a.dxf",
                                              "sync b.csv", "replace a.dxf", "replace b.csv"}));

  safe_write_testing::SetFaultHook([](TSafeWriteStage stage, const std::string& target) {
    return stage == TSafeWriteStage::Sync && target.find("b.csv") != std::string::npos ? EIO : 0;
  });
  TSafeFileSet again;
  again.Stage(Path("a.dxf"), "new a");
  again.Stage(Path("b.csv"), "new b");
  EXPECT_THROW(again.Commit(), EInOutError);
  EXPECT_EQ(ReadAll(dir_ / "a.dxf"), "a");
  EXPECT_EQ(ReadAll(dir_ / "b.csv"), "b");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"a.dxf", "b.csv"}));
}

// A file the user made read-only is neither replaced nor removed, also by
// the superuser: the write is refused naming the file, which stays.
TEST_F(SafeFileTest, AReadOnlyFileIsNotReplaced) {
  WriteAll(dir_ / "t.ppd", "old");
  WriteAll(dir_ / "job_2.dxf", "old");
  ::chmod((dir_ / "t.ppd").c_str(), 0444);
  ::chmod((dir_ / "job_2.dxf").c_str(), 0444);
  try {
    SafeWriteFile(Path("t.ppd"), "new");
    ADD_FAILURE() << "a read-only file was replaced";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot replace file \"" + Path("t.ppd") + "\": the file is read-only");
  }
  TSafeFileSet files;
  EXPECT_THROW(files.Stage(Path("t.ppd"), "new"), EInOutError);
  EXPECT_THROW(files.StageRemoval(Path("job_2.dxf")), EInOutError);
  EXPECT_EQ(ReadAll(dir_ / "t.ppd"), "old");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"job_2.dxf", "t.ppd"}));
  ::chmod((dir_ / "t.ppd").c_str(), 0644);
  SafeWriteFile(Path("t.ppd"), "new");  // writable again
  EXPECT_EQ(ReadAll(dir_ / "t.ppd"), "new");
}

TEST(PortableFileName, MakesAnyLabelANameEveryFileSystemTakes) {
  const std::pair<std::string, std::string> cases[] = {
      {"2000/1000", "2000_1000"},
      {"Sheet 2440:1220", "Sheet 2440_1220"},
      {"a<b>c\"d\\e|f?g*h", "a_b_c_d_e_f_g_h"},
      {"tab\there\x01\x7f", "tab_here__"},
      {"..hidden", "hidden"},
      {" . name . ", "name"},
      {"Stahl Ø 3 mm", "Stahl Ø 3 mm"},  // letters beyond ASCII stay
      {"", "_"},
      {"...", "_"},
      {"CON", "_CON"},
      {"con.dxf", "_con.dxf"},
      {"Lpt9", "_Lpt9"},
      {"COM1 .txt", "_COM1 .txt"},
      {"COM10", "COM10"},
      {"CONSOLE", "CONSOLE"},
  };
  for (const auto& [label, expected] : cases) EXPECT_EQ(PortableFileName(label), expected) << label;

  // Cut to the bound without splitting a two-byte character, then trimmed.
  std::string long_label;
  for (int i = 0; i < 150; ++i) long_label += "\xC3\xA9";  // é
  EXPECT_EQ(PortableFileName(long_label, 201).size(), 200u);
  EXPECT_EQ(PortableFileName(long_label, 200).size(), 200u);
  EXPECT_EQ(PortableFileName(std::string(10, 'a') + " . " + std::string(10, 'b'), 12), std::string(10, 'a'));
}

TEST(UniqueFileName, NumbersNamesThatClashIgnoringCase) {
  std::vector<std::string> taken;
  EXPECT_EQ(UniqueFileName("out/Offcuts_0_S.dxf", taken), "out/Offcuts_0_S.dxf");
  EXPECT_EQ(UniqueFileName("out/offcuts_0_s.DXF", taken), "out/offcuts_0_s_2.DXF");
  EXPECT_EQ(UniqueFileName("out/Offcuts_0_S.dxf", taken), "out/Offcuts_0_S_3.dxf");
  EXPECT_EQ(UniqueFileName("out/Offcuts_1_S.dxf", taken), "out/Offcuts_1_S.dxf");
  EXPECT_EQ(taken.size(), 4u);
}

}  // namespace
