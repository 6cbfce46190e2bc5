// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/cli.h"
#include "engine/undo.h"
#include "platform/trash.h"
#include "platform/trash_freedesktop.h"
#include "platform/trash_history.h"
#include "settings/settings.h"
#include "tests/app/cli_support.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using test::Cli;

// What a shell command prints on its standard output (its errors are dropped).
std::string Output(const std::string& command, int* status = nullptr) {
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  std::string out;
  char buf[4096];
  std::size_t n = 0;
  while (pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int st = pipe ? ::pclose(pipe) : -1;
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class CliUndo : public ::testing::Test {
 protected:
  // The trash undo reads, as the programs open it.
  static std::unique_ptr<TrashBin> Bin() {
    auto bin = OpenTrashBin(test::SystemFileSystem());
    EXPECT_TRUE(bin.ok()) << bin.status().message();
    return std::move(bin).value();
  }
  void SetUp() override {
    WriteDword(kScopeRules, 0);  // rules match anywhere: a stored choice
    // Each test starts with an empty trash and history of its own.
    ::setenv("XDG_DATA_HOME", (m_data.path() + "/data").c_str(), 1);
  }
  test::ScopedConfigHome m_config;
  test::TempDir m_data;
  test::TempDir dir;
};

// The trash holds what runs moved until `trash empty` deletes it for good: only those entries
// (another program's in the same trash stay), the runs named or old enough, asked first on a
// terminal; the history then says the run was emptied and undo finds nothing to put back.
TEST_F(CliUndo, trashListAndEmptyTouchOnlyWhatRunsMoved) {
  EXPECT_EQ(Cli({"trash", "list"}).out, "回收站中没有清理移入的文件。\n");
  test::MakeTree(dir.path(), {"P/Debug/x.obj", "P/Debug/sub/y.obj", "Q/a.obj", "other.txt"});
  ASSERT_EQ(Cli({"clean", "--trash", "--builtin", dir / "P"}).status, kExitOk);
  ASSERT_EQ(Cli({"clean", "--trash", "--builtin", dir / "Q"}).status, kExitOk);
  // Another program's entry, in the same trash.
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
  test::WriteFile(trash + "/files/other.txt", "theirs");
  test::WriteFile(trash + "/info/other.txt.trashinfo",
                  "[Trash Info]\nPath=/home/other.txt\nDeletionDate=2026-01-01T00:00:00\n");

  const test::CliResult list = Cli({"trash", "list"});
  ASSERT_EQ(list.status, kExitOk) << list.err;
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = list.out.find('\n', start)) != std::string::npos; start = end + 1)
      out.push_back(list.out.substr(start, end - start));
    return out;
  }();
  ASSERT_EQ(lines.size(), 5u) << list.out;
  EXPECT_EQ(lines[0], "编号\t时间\t在回收站中\t大小\t目录");
  EXPECT_NE(lines[1].find("\t1\t4.00 KiB\t" + dir / "Q"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2].rfind("1\t", 0), 0u);
  EXPECT_NE(lines[4].find("清理移入回收站的：共 "), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    const char* typed;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {{"trash", "empty", "9"}, "", kExitUsage, "没有编号为 9"},
      {{"trash", "empty", "x"}, "", kExitUsage, "RUN："},
      {{"trash", "empty", "--older-than", "-1"}, "", kExitUsage, "--older-than："},
      {{"trash", "empty", "--older-than", "1", "-y"}, "", kExitOk, "回收站中没有清理移入的文件"},
      {{"trash", "empty", "1"}, "n\n", kExitOk, "要从回收站永久删除 2 项"},
  };
  for (const Case& c : cases) {
    const test::CliResult r = test::CliAnswering(c.args, c.typed, true);
    EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args) << r.err;
    EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
  }
  EXPECT_TRUE(fs::exists(trash + "/files/x.obj")) << "nothing went unasked";

  const test::CliResult emptied = test::CliAnswering({"trash", "empty", "1"}, "y\n", true);
  ASSERT_EQ(emptied.status, kExitOk) << emptied.err;
  EXPECT_NE(emptied.out.find("已从回收站永久删除：2 项，"), std::string::npos) << emptied.out;
  for (const char* name : {"x.obj", "y.obj"}) {
    EXPECT_FALSE(fs::exists(trash + "/files/" + name)) << name;
    EXPECT_FALSE(fs::exists(trash + "/info/" + name + ".trashinfo")) << name;
  }
  EXPECT_TRUE(fs::exists(trash + "/files/a.obj")) << "run 2 was not named";
  EXPECT_NE(Cli({"history"}).out.find("（已清空）"), std::string::npos);
  const test::CliResult undo = Cli({"undo", "1"});
  EXPECT_EQ(undo.out.find(dir / "P"), std::string::npos) << undo.out;

  // A folder moved whole goes whole.
  test::MakeTree(dir.path(),
                 {"R/Cargo.toml", "R/target/debug/deps/app.d", "R/target/CACHEDIR.TAG"});
  ASSERT_EQ(Cli({"clean", "--trash", "--preset", "rust", dir / "R"}).status, kExitOk);
  ASSERT_TRUE(fs::exists(trash + "/files/target/debug/deps/app.d"));
  // Other trash programs learn its size from the trash's cache, and forget it when it goes.
  // The size the run measured before the move, du's way.
  EXPECT_NE(test::ReadFile(trash + "/directorysizes")
                .find(std::to_string(test::DiskUsage(trash + "/files/target")) + " "),
            std::string::npos);
  EXPECT_NE(test::ReadFile(trash + "/directorysizes").find(" target\n"), std::string::npos);
  ASSERT_EQ(Cli({"trash", "empty", "-y"}).status, kExitOk);
  EXPECT_EQ(test::ReadFile(trash + "/directorysizes").find(" target\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(trash + "/files/target"));
  EXPECT_FALSE(fs::exists(trash + "/files/a.obj"));
  EXPECT_EQ(test::ReadFile(trash + "/files/other.txt"), "theirs");
  EXPECT_TRUE(fs::exists(trash + "/info/other.txt.trashinfo"));
  EXPECT_EQ(Cli({"trash", "list"}).out, "回收站中没有清理移入的文件。\n");
  EXPECT_TRUE(fs::exists(dir / "other.txt"));
}

// Emptying takes what the record names inside files/ and nothing else: a name that leads out,
// or an entry without our tag in its info file, is refused.
TEST_F(CliUndo, emptyingNeverReachesOutsideTheTrash) {
  test::MakeTree(dir.path(), {"T/files/mine.obj", "T/info/x", "victim.txt"});
  test::WriteFile(dir / "T/info/mine.obj.trashinfo", "[Trash Info]\nPath=/p/mine.obj\n");
  FileSystem& fs = test::SystemFileSystem();
  for (const char* name : {"../victim.txt", "..", ".", "", "files/../victim.txt"}) {
    EXPECT_EQ(PurgeEntry(fs, {"/p/x", dir / "T", name}, "tag").errnum(), EINVAL) << name;
  }
  EXPECT_EQ(PurgeEntry(fs, {"/p/mine.obj", dir / "T", "mine.obj"}, "tag").errnum(), EPERM);
  EXPECT_EQ(PurgeEntry(fs, {"/p/gone", dir / "T", "gone"}, "tag").errnum(), ENOENT);
  EXPECT_TRUE(fs::exists(dir / "victim.txt"));
  EXPECT_TRUE(fs::exists(dir / "T/files/mine.obj"));
}

TEST_F(CliUndo, undoPutsBackTheLastRunAndNeverReplaces) {
  test::MakeTree(dir.path(), {"P/a.obj", "P/b.cpp", "P/Debug/x.obj", "P/Debug/y.pdb"});
  const std::vector<std::string> before = test::ListTree(dir.path());
  const std::string p = dir / "P";
  ASSERT_EQ(Cli({"clean", "--trash", "--builtin", p}).status, kExitOk);
  EXPECT_EQ(test::ListTree(dir.path()), (std::vector<std::string>{"P/", "P/b.cpp"}));

  test::CliResult h = Cli({"history"});
  ASSERT_EQ(h.status, kExitOk) << h.err;
  EXPECT_NE(h.out.find("\t3\t3\t" + p + "\n"), std::string::npos) << h.out;

  test::CliResult u = Cli({"undo"});
  ASSERT_EQ(u.status, kExitOk) << u.err;
  EXPECT_NE(u.out.find(p + "/Debug/x.obj\t文件\t已还原\t-\n"), std::string::npos) << u.out;
  EXPECT_NE(u.out.find("共恢复文件和目录：3 个；失败：0 个；已不在回收站：0 个；"),
            std::string::npos);
  EXPECT_EQ(test::ListTree(dir.path()), before) << "the emptied Debug folder is made again";
  EXPECT_EQ(Cli({"undo"}).status, kExitFailed) << "nothing left to undo";

  // The original path taken meanwhile: that file stays in the trash, the rest comes back.
  ASSERT_EQ(Cli({"clean", "--trash", "--builtin", p}).status, kExitOk);
  test::WriteFile(p + "/a.obj", "rebuilt");
  u = Cli({"undo"});
  EXPECT_EQ(u.status, kExitFailed);
  EXPECT_NE(u.out.find(p + "/a.obj\t文件\t失败\t-\t原位置已被占用：留在回收站"), std::string::npos)
      << u.out;
  EXPECT_EQ(test::ReadFile(p + "/a.obj"), "rebuilt");
  EXPECT_TRUE(fs::exists(p + "/Debug/x.obj"));
  h = Cli({"history"});
  EXPECT_NE(h.out.find("\t3 （部分撤销）\t1\t" + p + "\n"), std::string::npos)
      << "one still restorable\n"
      << h.out;
  EXPECT_EQ(Cli({"undo", "999"}).status, kExitUsage);
}

// A trash at the top of another file system is made there on first use: the run says where,
// once in the log and again with the summary.
TEST_F(CliUndo, aTrashOtherThanTheHomeOneIsSaid) {
  struct stat shm {
  }, home{};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(m_data.path().c_str(), &home) != 0 ||
      shm.st_dev == home.st_dev || ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no writable file system other than the home trash's";
  }
  const std::string trash = "/dev/shm/.Trash-" + std::to_string(::geteuid());
  const bool trashWasThere = fs::exists(trash);
  char pattern[] = "/dev/shm/tamsor-test-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string p = pattern;
  test::MakeTree(p, {"Debug/a.obj"});
  EXPECT_EQ(OtherTrashFor(test::SystemFileSystem(), p), trash);
  const test::CliResult r = Cli({"clean", "--trash", "--builtin", p});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.err.find("移到回收站 " + trash), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("另用回收站：" + trash + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(Cli({"undo"}).status, kExitOk);
  EXPECT_TRUE(fs::exists(p + "/Debug/a.obj"));
  fs::remove_all(p);
  if (!trashWasThere) fs::remove_all(trash);
}

// Stopped between entries, undo keeps what it put back and leaves the rest for later.
TEST_F(CliUndo, undoStopsBetweenEntries) {
  test::MakeTree(dir.path(), {"P/Debug/a.obj", "P/Debug/b.obj", "P/Debug/c.obj"});
  ASSERT_EQ(Cli({"clean", "--trash", "--builtin", dir / "P"}).status, kExitOk);
  auto opened = TrashHistory::Open(m_data.path() + "/data/tamsor/history.sqlite3");
  ASSERT_TRUE(opened.ok()) << opened.status().message();
  const std::unique_ptr<TrashHistory> history = std::move(opened).value();
  long long runId = 0;
  ASSERT_TRUE(LastUndoableRun(*history, &runId).ok());
  struct StopAfterFirst : CleanSink {
    UndoControl* control = nullptr;
    void AddLogRow(const LogRow&) override { control->stop.store(true); }
  } sink;
  UndoControl control;
  sink.control = &control;
  UndoStats stats;
  ASSERT_TRUE(
      UndoRun(*history, *Bin(), runId, sink, &stats, test::SystemFileSystem(), &control).ok());
  EXPECT_TRUE(stats.stopped);
  EXPECT_EQ(stats.restored, 1);
  EXPECT_EQ(control.total.load(), 3);
  EXPECT_EQ(control.done.load(), 1);
  EXPECT_EQ(test::ListTree(dir / "P/Debug").size(), 1U);
  // The rest comes back with the next undo.
  const test::CliResult rest = Cli({"undo"});
  EXPECT_EQ(rest.status, kExitOk) << rest.err;
  EXPECT_EQ(test::ListTree(dir / "P/Debug").size(), 3U);
}

// A trash run that cannot write its history still moves, each entry with its info file, and
// says that undo is not there for it.
TEST_F(CliUndo, aRunWithoutItsHistorySaysUndoIsNotThere) {
  test::MakeTree(dir.path(), {"P/Debug/a.obj"});
  fs::create_directories(m_data.path() + "/data/tamsor/history.sqlite3");  // cannot be opened
  const test::CliResult r = Cli({"clean", "--trash", "--builtin", dir / "P"});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_NE(r.err.find("这次清理无法撤销"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "P/Debug/a.obj"));
  EXPECT_TRUE(fs::exists(HomeTrashPath() + "/files/a.obj"));
  EXPECT_TRUE(fs::exists(HomeTrashPath() + "/info/a.obj.trashinfo"));
}

// Once the last run is undone, a plain undo says so and leaves the run before it alone.
TEST_F(CliUndo, undoNeverGoesOnToAnEarlierRun) {
  test::MakeTree(dir.path(), {"P/Debug/a.obj", "Q/Debug/b.obj"});
  ASSERT_EQ(Cli({"clean", "--trash", "--builtin", dir / "P"}).status, kExitOk);
  ASSERT_EQ(Cli({"clean", "--trash", "--builtin", dir / "Q"}).status, kExitOk);
  ASSERT_EQ(Cli({"undo"}).status, kExitOk);
  EXPECT_TRUE(fs::exists(dir / "Q/Debug/b.obj"));
  const test::CliResult again = Cli({"undo"});
  EXPECT_EQ(again.status, kExitFailed);
  EXPECT_NE(again.err.find("已经撤销"), std::string::npos) << again.err;
  EXPECT_FALSE(fs::exists(dir / "P/Debug/a.obj"));
  EXPECT_NE(Cli({"history"}).out.find(" （已撤销）\t0\t" + (dir / "Q")), std::string::npos);
  // Named, the earlier run is undone; what the user removed from the trash is said.
  fs::remove_all(HomeTrashPath() + "/files");
  fs::create_directory(HomeTrashPath() + "/files");
  const test::CliResult named = Cli({"undo", "1"});
  EXPECT_EQ(named.status, kExitFailed);
  EXPECT_NE(named.out.find(dir / "P/Debug/a.obj\t文件\t失败\t-\t已不在回收站"), std::string::npos)
      << named.out;
}

// A run killed before it recorded its entries: undo finds them by the run's tag, and puts one
// back only inside the directories the run cleaned, whatever its info file says.
TEST_F(CliUndo, aTamperedTrashRecordNeverSendsARestoreElsewhere) {
  test::TempDir elsewhere;
  test::MakeTree(dir.path(), {"P/Debug/a.obj", "P/Debug/b.obj", "P/Debug/c.obj"});
  const std::string p = dir / "P";
  const std::string history = m_data.path() + "/data/tamsor/history.sqlite3";
  auto opened = TrashHistory::Open(history);
  ASSERT_TRUE(opened.ok()) << opened.status().message();
  std::unique_ptr<TrashHistory> record = std::move(opened).value();
  TrashCan trash(test::SystemFileSystem(), NewRunTag());
  long long runId = 0;
  ASSERT_TRUE(record->BeginRun({p}, std::time(nullptr), trash.runTag(), &runId).ok());
  ASSERT_TRUE(record->AddTrashDir(runId, HomeTrashPath()).ok());
  const int debug = ::open((p + "/Debug").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(debug, 0);
  std::vector<TrashedEntry> moved(3);
  for (int i = 0; i < 3; ++i) {
    const std::string name = std::string(1, static_cast<char>('a' + i)) + ".obj";
    ASSERT_TRUE(
        trash.MoveAt(debug, p + "/Debug", name.c_str(), &moved[static_cast<std::size_t>(i)]).ok());
  }
  ::close(debug);
  record.reset();  // killed: nothing recorded, the run never finished
  // One record points outside the cleaned tree, one climbs out of it.
  const auto tamper = [](const TrashedEntry& e, const std::string& path) {
    const std::string info = e.trashDir + "/info/" + e.name + ".trashinfo";
    std::string text = test::ReadFile(info);
    const std::size_t at = text.find("Path=");
    text.replace(at, text.find('\n', at) - at, "Path=" + path);
    test::WriteFile(info, text);
  };
  tamper(moved[0], elsewhere / "a.obj");
  tamper(moved[1], p + "/../escaped.obj");
  for (int round = 0; round < 2; ++round) {
    const test::CliResult u = Cli({"undo"});
    EXPECT_EQ(u.status, kExitFailed) << u.out;
    if (round == 0) {
      EXPECT_NE(u.out.find(elsewhere / "a.obj\t文件\t失败"), std::string::npos) << u.out;
      EXPECT_NE(u.out.find("/../escaped.obj\t文件\t失败"), std::string::npos) << u.out;
    }
  }
  EXPECT_TRUE(test::ListTree(elsewhere.path()).empty());
  EXPECT_FALSE(fs::exists(dir / "escaped.obj"));
  EXPECT_TRUE(fs::exists(p + "/Debug/c.obj"));
  EXPECT_TRUE(fs::exists(moved[0].trashDir + "/files/" + moved[0].name));
  EXPECT_TRUE(fs::exists(moved[1].trashDir + "/files/" + moved[1].name));
}

TEST_F(CliUndo, killedRunIsUndoneCompletely) {
  // Enough files that the run is still going when it is killed.
  std::vector<std::string> entries;
  for (int d = 0; d < 40; ++d)
    for (int f = 0; f < 400; ++f)
      entries.push_back("P/d" + std::to_string(d) + "/f" + std::to_string(f) + ".obj");
  test::MakeTree(dir.path(), entries);
  const std::vector<std::string> before = test::ListTree(dir.path());
  const std::string files = HomeTrashPath() + "/files";

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    ::execl(TAMSOR_CLI_PATH, TAMSOR_CLI_PATH, "clean", "--trash", "--builtin", (dir / "P").c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Kill it once some (but, we hope, not all) files have moved: one batch or a few.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::size_t moved = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    moved = 0;
    if (fs::exists(files, ec))
      for (auto it = fs::directory_iterator(files, ec); it != fs::directory_iterator(); ++it)
        ++moved;
    if (moved >= 700) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it could be killed";
  ASSERT_LT(test::ListTree(dir.path()).size(), before.size()) << "nothing had moved yet";

  const test::CliResult u = Cli({"undo"});
  EXPECT_EQ(u.status, kExitOk) << u.err << u.out.substr(0, 2000);
  EXPECT_EQ(test::ListTree(dir.path()), before);
  EXPECT_TRUE(fs::is_empty(files)) << "every moved file came back";
  EXPECT_TRUE(fs::is_empty(HomeTrashPath() + "/info")) << "no info file left behind";
}

// Ctrl-C stops a run as the stop button does: what was under way finishes and is recorded, the
// summary is printed, the way back is named, and undo puts it all back. The interrupt comes as
// the tenth file is about to move.
TEST_F(CliUndo, ctrlCStopsTheRunAndSaysHowToUndoIt) {
  std::vector<std::string> entries;
  for (int f = 0; f < 300; ++f) entries.push_back("P/Debug/f" + std::to_string(f) + ".obj");
  test::MakeTree(dir.path(), entries);
  const std::vector<std::string> before = test::ListTree(dir.path());
  test::FaultyFileSystem fs;
  fs.BeforeRename("f9.obj", [] { std::raise(SIGINT); });
  const test::CliResult r = Cli({"clean", "--trash", "--builtin", dir / "P"}, fs);
  EXPECT_EQ(r.status, 130);
  EXPECT_NE(r.err.find("已停止；tamsor-cli undo 可放回本次移到回收站的内容"), std::string::npos)
      << r.err;
  // Every row whole, and the summary after them.
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_NE(r.out.find("\n\n"), std::string::npos) << "the summary follows the rows";
  EXPECT_NE(r.out.find("\t文件\t移到回收站\t"), std::string::npos) << "moved, not deleted";
  const std::vector<std::string> left = test::ListTree(dir.path());
  EXPECT_LT(left.size(), before.size()) << "what was under way went";
  EXPECT_GT(left.size(), 1u) << "the rest stayed";

  const test::CliResult u = Cli({"undo"});
  EXPECT_EQ(u.status, kExitOk) << u.err;
  EXPECT_EQ(test::ListTree(dir.path()), before);
}

// A trash run's JSON summary names the run as history and undo know it.
TEST_F(CliUndo, aTrashRunsJsonSummaryCarriesItsNumber) {
  test::MakeTree(dir.path(), {"P/Debug/a.obj"});
  const test::CliResult r = Cli({"clean", "--trash", "--json", "--builtin", dir / "P"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const std::size_t at = r.out.find("\"run\":");
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string run =
      r.out.substr(at + 6, r.out.find_first_not_of("0123456789", at + 6) - at - 6);
  ASSERT_FALSE(run.empty());
  EXPECT_EQ(Cli({"undo", run}).status, kExitOk);
  EXPECT_TRUE(fs::exists(dir / "P/Debug/a.obj"));
  const std::string history = Cli({"history", "--json"}).out;
  EXPECT_NE(history.find("{\"run\":" + run + ",\"started\":"), std::string::npos) << history;
  EXPECT_NE(history.find("\"restored\":1,\"emptied\":0,\"restorable\":0"), std::string::npos)
      << history;
  EXPECT_EQ(Cli({"trash", "list", "--json"}).out, "") << "nothing of it is left in the trash";
  EXPECT_EQ(Cli({"clean", "--dry-run", "--json", "--builtin", dir / "P"}).out.find("\"run\":"),
            std::string::npos);
  ASSERT_EQ(Cli({"clean", "--trash", "--builtin", dir / "P"}).status, kExitOk);
  const std::string listed = Cli({"trash", "list", "--json"}).out;
  EXPECT_NE(listed.find(",\"entries\":1,\"bytes\":"), std::string::npos) << listed;
  EXPECT_NE(listed.find("\"directories\":[\"" + (dir / "P") + "\"]}"), std::string::npos) << listed;
}

// Undo after the last run was emptied from the trash says so, not that it was undone.
TEST_F(CliUndo, anEmptiedRunIsSaidToBeEmptied) {
  test::MakeTree(dir.path(), {"P/Debug/a.obj"});
  ASSERT_EQ(Cli({"clean", "--trash", "--builtin", dir / "P"}).status, kExitOk);
  ASSERT_EQ(Cli({"trash", "empty"}).status, kExitOk);
  const test::CliResult u = Cli({"undo"});
  EXPECT_EQ(u.status, kExitFailed);
  EXPECT_NE(u.err.find("已从回收站清空：无法放回任何内容"), std::string::npos) << u.err;
}

// An undo killed part-way is finished by the next one, which says nothing false about what the
// first had put back already.
TEST_F(CliUndo, killedUndoIsFinishedByTheNext) {
  std::vector<std::string> entries;
  for (int f = 0; f < 1000; ++f) entries.push_back("P/Debug/f" + std::to_string(f) + ".obj");
  test::MakeTree(dir.path(), entries);
  const std::vector<std::string> before = test::ListTree(dir.path());
  ASSERT_EQ(Cli({"clean", "--trash", "--builtin", dir / "P"}).status, kExitOk);

  // Dies as a kill would, at the 700th entry put back.
  struct DieAtRename : FileSystemWrapper {
    DieAtRename() : FileSystemWrapper(test::SystemFileSystem()) {}
    Status RenameAt(int olddirfd, const char* oldname, int newdirfd, const char* newname,
                    unsigned flags) override {
      if (++renames == 700) ::_exit(9);
      return FileSystemWrapper::RenameAt(olddirfd, oldname, newdirfd, newname, flags);
    }
    int renames = 0;
  };
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto history = TrashHistory::Open(m_data.path() + "/data/tamsor/history.sqlite3");
    long long runId = 0;
    if (!history.ok() || !LastUndoableRun(*history.value(), &runId).ok()) ::_exit(1);
    DieAtRename dying;
    struct : CleanSink {
      void AddLogRow(const LogRow&) override {}
    } sink;
    UndoStats stats;
    auto bin = OpenTrashBin(dying);
    if (!bin.ok()) ::_exit(1);
    UndoRun(*history.value(), *bin.value(), runId, sink, &stats, dying);
    ::_exit(2);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
  ASSERT_EQ(test::ListTree(dir / "P/Debug").size(), 699U);

  const test::CliResult u = Cli({"undo"});
  EXPECT_EQ(u.status, kExitOk) << u.err << u.out.substr(0, 2000);
  EXPECT_EQ(u.out.find("\t失败"), std::string::npos) << u.out.substr(0, 2000);
  EXPECT_NE(u.out.find("共恢复文件和目录：301 个；失败：0 个；已不在回收站：0 个；"),
            std::string::npos)
      << u.out.substr(u.out.size() - 300);
  EXPECT_EQ(test::ListTree(dir.path()), before);
  EXPECT_EQ(Cli({"undo"}).status, kExitFailed) << "nothing left to undo";
}

// Other trash programs list and restore what we trash, odd names included.
TEST_F(CliUndo, otherTrashProgramsSeeOurEntries) {
  const std::vector<std::string> names = {"with space.obj", "100%.obj", "中文.obj", "new\nline.obj",
                                          "bad\xFF.obj"};
  std::vector<std::string> entries;
  for (const std::string& n : names) entries.push_back("P/" + n);
  test::MakeTree(dir.path(), entries);
  ASSERT_EQ(Cli({"clean", "--trash", "--builtin", dir / "P"}).status, kExitOk);

  int status = -1;
  const std::string listed = Output("trash-list", &status);
  ASSERT_EQ(status, 0) << "trash-list (Debian package trash-cli) is missing";
  for (const std::string& n : names) {
    if (n.find('\xFF') != std::string::npos) {
      // trash-list shows undecodable bytes as U+FFFD.
      EXPECT_NE(listed.find(dir / "P/bad\xEF\xBF\xBD.obj"), std::string::npos) << listed;
    } else {
      EXPECT_NE(listed.find(" " + (dir / "P/" + n) + "\n"), std::string::npos) << n << "\n"
                                                                               << listed;
    }
  }

  // gio escapes the original path: letters stay, other bytes become \xHH.
  const std::string gio = Output("dbus-run-session -- gio trash --list", &status);
  ASSERT_EQ(status, 0) << "gio trash needs the Debian packages gvfs and dbus";
  for (const std::string& expected :
       {dir / "P/with space.obj", dir / "P/100%.obj", dir / "P/\\xe4\\xb8\\xad\\xe6\\x96\\x87.obj",
        dir / "P/new\\x0aline.obj", dir / "P/bad\\xff.obj"}) {
    EXPECT_NE(gio.find("\t" + expected + "\n"), std::string::npos) << expected << "\n" << gio;
  }

  // Each program restores some (gio only names it does not escape: it restores to the escaped
  // form of the name, whoever trashed it).
  for (const char* n : {"with space.obj", "中文.obj"}) {
    Output("echo 0 | trash-restore " + Quoted(dir / "P/" + n), &status);
    EXPECT_TRUE(fs::exists(dir / "P/" + n)) << n;
  }
  Output("dbus-run-session -- gio trash --restore 'trash:///100%25.obj'", &status);
  EXPECT_TRUE(fs::exists(dir / "P/100%.obj"));

  // Ours puts back the rest, and says which others put back: already in place, no failure.
  const test::CliResult u = Cli({"undo"});
  EXPECT_EQ(u.status, kExitOk) << u.err;
  EXPECT_NE(u.out.find(dir / "P/100%.obj\t文件\t跳过\t-\t已在原处"), std::string::npos) << u.out;
  EXPECT_NE(u.out.find("共恢复文件和目录：2 个；失败：0 个；已不在回收站：0 个；"),
            std::string::npos)
      << u.out;
  EXPECT_EQ(test::ListTree(dir.path()).size(), names.size() + 1);
}

}  // namespace
}  // namespace tamsor
