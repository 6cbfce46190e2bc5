// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The run on Windows: the seam's calls on NT handles, and whole runs over real folders.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/clean_run.h"
#include "engine/file_ops.h"
#include "engine/undo.h"
#include "engine/whole_folder.h"
#include "platform/dir_walk.h"
#include "platform/file_system.h"
#include "platform/git_index.h"
#include "report/reason_text.h"
#include "tests/windows/win_test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using test::FromUtf8;
using test::Utf8;

// Runs the cleaner over real folders and checks both the rows it reports and what is left on the
// disk. A typical test lays out files with Make, builds a request for the root, lets CleanRun
// report into a Rows, and then asks Exists. WinRun clears the folder before and after each test,
// and ScopedPath decides whether a run can find `git`. One test leaves CleanRun out and drives the
// FileSystem calls directly.
class Rows : public CleanSink {
 public:
  void AddLogRow(const LogRow& row) override {
    // Summaries are dropped, so the row counts and indexes in the tests refer to the remaining
    // rows alone.
    if (row.kind != kLogSummary) rows.push_back(row);
  }
  void OnWarning(const Reason& w) override {
    warnings.push_back(ReasonText(w, Language::kEnglish));
  }
  // "path<TAB>outcome" of every row, sorted.
  std::set<std::string> Lines() const {
    // A set, so the order of the rows does not matter and a path reported twice with one outcome
    // appears once. Folders get a closing backslash to tell them from files, as in
    // "p\Debug\<TAB>1".
    std::set<std::string> out;
    for (const LogRow& r : rows) {
      out.insert(r.path + (r.kind == kLogFolder ? "\\" : "") + "\t" +
                 std::to_string(static_cast<int>(r.outcome)));
    }
    return out;
  }
  std::vector<LogRow> rows;
  std::vector<std::string> warnings;
};

class WinRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The space and the Chinese characters put such names into the path of every test here. The
    // name is fixed, so two test processes running at once would remove each other's files.
    dir = fs::temp_directory_path() / fs::path(u8"tamsor run 测试");
    root = Utf8(dir);
    // Clears what an interrupted earlier run may have left. A failed ASSERT in Remove or Make
    // returns from that helper only, and the caller goes on.
    Remove();
    fs::create_directories(dir);
  }
  void TearDown() override { Remove(); }

  // Through handles: the deep tree is beyond what std::filesystem can reach on Windows.
  void Remove() {
    FileSystem& f = test::SystemFileSystem();
    Handle parent;
    ASSERT_TRUE(f.OpenDirectoryAt(AT_FDCWD, Utf8(dir.parent_path()).c_str(), &parent).ok());
    const Status s = RemoveFolderTree(f, parent.get(), Utf8(dir.parent_path()),
                                      Utf8(dir.filename()).c_str(), nullptr);
    // ENOENT is fine: SetUp comes here when there is usually no folder yet.
    ASSERT_TRUE(s.ok() || s.errnum() == ENOENT) << s.message();
  }

  void Make(const std::vector<std::string>& entries) {
    for (const std::string& e : entries) {
      const fs::path p = dir / FromUtf8(e);
      // An entry ending in '/' is a folder, any other a file holding the four bytes "data", made
      // together with its parents. Entries must not be empty, since back() is called on them.
      if (e.back() == '/') {
        fs::create_directories(p);
      } else {
        fs::create_directories(p.parent_path());
        // The wide call keeps Chinese names intact whatever the code page. "wb" empties a file
        // that is already there.
        std::FILE* f = _wfopen(p.wstring().c_str(), L"wb");
        ASSERT_NE(f, nullptr) << e;
        std::fputs("data", f);
        std::fclose(f);
      }
    }
  }
  bool Exists(const std::string& rel) const { return fs::exists(dir / FromUtf8(rel)); }

  CleanRequest Request(int recycle) const {
    CleanRequest r;
    r.dirs = {root};
    r.mode = recycle != 0 ? DeleteMode::kTrash : DeleteMode::kPermanent;
    return r;
  }

  fs::path dir;
  std::string root;
};

// PATH for the run: the tests' own `git` first, or none at all.
class ScopedPath {
 public:
  explicit ScopedPath(bool withGit) {
    wchar_t old[32768];
    // On success the length comes without the closing NUL. An unset variable gives 0, which leaves
    // m_old empty.
    const DWORD n = GetEnvironmentVariableW(L"PATH", old, 32768);
    m_old.assign(old, n);
    const std::wstring fake = fs::path(TAMSOR_FAKE_GIT_DIR).wstring();
    // The joined string is a temporary, but it lives until the call has returned.
    SetEnvironmentVariableW(L"PATH", withGit ? (fake + L";" + m_old).c_str() : L"C:\\nowhere");
  }
  ~ScopedPath() { SetEnvironmentVariableW(L"PATH", m_old.c_str()); }

 private:
  std::wstring m_old;
};

// Without git a work tree's tracked files cannot be told: nothing in one goes, and the row
// says why and how to clean it anyway; a folder beside it is cleaned as usual.
TEST_F(WinRun, workTreesAreLeftAloneWhereThereIsNoGit) {
  Make({"repo/.git/HEAD", "repo/a.obj", "repo/Debug/x.obj", "plain/Debug/y.obj",
        "plain/sub/.git/HEAD", "plain/sub/Debug/z.obj"});
  // Set before the run starts, and in force until the test ends.
  const ScopedPath noGit(false);
  CleanRun run(test::SystemFileSystem());
  Rows rows;
  CleanRequest request = Request(0);
  // One root is itself a work tree, the other only holds one further down. The two cases have
  // reason codes of their own.
  request.dirs = {root + "\\repo", root + "\\plain"};
  run.ScanAndDelete(request, rows);
  EXPECT_TRUE(Exists("repo/a.obj"));
  EXPECT_TRUE(Exists("repo/Debug/x.obj"));
  EXPECT_TRUE(Exists("plain/sub/Debug/z.obj"));
  EXPECT_FALSE(Exists("plain/Debug/y.obj"));
  std::vector<ReasonCode> why;
  for (const LogRow& r : rows.rows) {
    if (r.reason.detail == kGitMissingText) why.push_back(r.reason.code);
  }
  // Comparing vectors checks order and number as well: one such row for each work tree, not one
  // for each file in it.
  EXPECT_EQ(
      why, (std::vector<ReasonCode>{ReasonCode::kRootRepoUnreadable, ReasonCode::kRepoUnreadable}));
  EXPECT_NE(ReasonText(rows.rows[0].reason, Language::kEnglish).find("--include-tracked"),
            std::string::npos);
}

// With git on PATH, what it tracks stays and the rest goes.
TEST_F(WinRun, gitOnPathTellsWhichFilesAreTracked) {
  Make({"repo/.git/tracked", "repo/a.obj", "repo/b.obj", "repo/Debug/x.obj", "repo/Debug/w.obj"});
  {
    // Replaces the "data" that Make wrote with the list the fake git prints, one path to a line,
    // relative to the top and with forward slashes.
    std::FILE* f = _wfopen((dir / "repo/.git/tracked").wstring().c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("a.obj\nDebug/x.obj\n", f);
    std::fclose(f);
  }
  const ScopedPath withGit(true);
  CleanRun run(test::SystemFileSystem());
  Rows rows;
  CleanRequest request = Request(0);
  request.dirs = {root + "\\repo"};
  request.scopeRules = false;
  run.ScanAndDelete(request, rows);
  EXPECT_TRUE(Exists("repo/a.obj"));
  EXPECT_TRUE(Exists("repo/Debug/x.obj"));
  EXPECT_FALSE(Exists("repo/b.obj"));
  EXPECT_FALSE(Exists("repo/Debug/w.obj"));
  int tracked = 0;
  // Each comparison adds 0 or 1. The two tracked files must each be reported once.
  for (const LogRow& r : rows.rows) tracked += r.reason.code == ReasonCode::kTracked;
  EXPECT_EQ(tracked, 2);
}

// The steps build on one another: a.obj is written, moved into the subfolder as b.obj, joined
// there by c.obj, listed and at last deleted. Moving a step changes what the later ones find.
TEST_F(WinRun, seamCallsWorkRelativeToHandlesWithPosixErrors) {
  FileSystem& f = test::SystemFileSystem();
  Handle top;
  ASSERT_TRUE(f.OpenDirectoryAt(AT_FDCWD, root.c_str(), &top).ok());
  ASSERT_TRUE(f.MakeDirAt(top.get(), "子 folder", 0777).ok());
  EXPECT_EQ(f.MakeDirAt(top.get(), "子 folder", 0777).errnum(), EEXIST);
  Handle file;
  ASSERT_TRUE(f.OpenFileAt(top.get(), "a.obj", O_WRONLY | O_CREAT | O_EXCL, 0600, &file).ok());
  std::size_t written = 0;
  EXPECT_TRUE(f.Write(file.get(), "12345", 5, &written).ok());
  EXPECT_EQ(written, 5u);
  // Closed before the rename further down, since Windows can refuse to move a file that is still
  // open. The handle is then free for the next call.
  EXPECT_TRUE(file.Close().ok());
  // O_EXCL must turn down a name that is taken, rather than open the five bytes already written.
  EXPECT_EQ(f.OpenFileAt(top.get(), "a.obj", O_WRONLY | O_CREAT | O_EXCL, 0600, &file).errnum(),
            EEXIST);

  FileStat st{};
  ASSERT_TRUE(f.StatAt(top.get(), "a.obj", &st).ok());
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 5);
  EXPECT_EQ(st.st_nlink, 1u);
  Handle sub;
  ASSERT_TRUE(f.OpenDirectoryAt(top.get(), "子 folder", &sub).ok());
  // Into another directory, by handles; never over what is there.
  ASSERT_TRUE(f.RenameAt(top.get(), "a.obj", sub.get(), "b.obj", RENAME_NOREPLACE).ok());
  Make({"子 folder/c.obj"});
  // The refused rename must leave b.obj where it is, as the stat, the listing and the deletions
  // below rely on it.
  EXPECT_EQ(f.RenameAt(sub.get(), "b.obj", sub.get(), "c.obj", RENAME_NOREPLACE).errnum(), EEXIST);
  FileStat moved{};
  ASSERT_TRUE(f.StatAt(sub.get(), "b.obj", &moved).ok());
  // The same file number before and after shows a move, not a copy.
  EXPECT_EQ(moved.st_ino, st.st_ino);

  std::set<std::string> names;
  Handle copy;
  // The stream takes over the handle it is given, so it gets a duplicate, and `sub` stays usable
  // for the calls below.
  ASSERT_TRUE(f.Duplicate(sub.get(), &copy).ok());
  const std::unique_ptr<DirStream> stream = f.OpenDirStream(std::move(copy));
  DirEntry d;
  Status read;
  // The loop stops at a null name, which is the end of the folder, or at a failed read. The check
  // of `read` after it tells the two apart.
  while ((read = f.ReadDir(*stream, &d)).ok() && d.name) {
    if (IsDotOrDotDot(d.name)) continue;
    names.insert(d.name);
    EXPECT_EQ(d.type, EntryType::kFile) << d.name;
  }
  EXPECT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(names, (std::set<std::string>{"b.obj", "c.obj"}));

  // ".." leads back to the very parent.
  Handle up;
  ASSERT_TRUE(f.OpenDirectoryAt(sub.get(), "..", &up).ok());
  FileStat a{}, b{};
  // An empty name asks about the handle itself. File numbers are unique only within a volume, so
  // the device is compared too.
  ASSERT_TRUE(f.StatAt(up.get(), "", &a).ok());
  ASSERT_TRUE(f.StatAt(top.get(), "", &b).ok());
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_EQ(a.st_dev, b.st_dev);

  EXPECT_EQ(f.UnlinkAt(top.get(), "子 folder", 0).errnum(), EISDIR);
  // Has to run while b.obj and c.obj are still inside, or the folder would simply be removed.
  EXPECT_EQ(f.UnlinkAt(top.get(), "子 folder", AT_REMOVEDIR).errnum(), ENOTEMPTY);
  EXPECT_EQ(f.UnlinkAt(sub.get(), "b.obj", AT_REMOVEDIR).errnum(), ENOTDIR);
  EXPECT_EQ(f.UnlinkAt(sub.get(), "missing.obj", 0).errnum(), ENOENT);
  EXPECT_TRUE(f.UnlinkAt(sub.get(), "b.obj", 0).ok());
  EXPECT_FALSE(Exists("子 folder/b.obj"));
}

TEST_F(WinRun, classicSchemeCleansNamesWithSpacesAndChinese) {
  Make({"My App/Debug/main.obj", "My App/Debug/App.pch", "My App/main.cpp",
        "中文 项目/Release/模块.obj", "中文 项目/Release/readme.txt", "中文 项目/x.ncb"});
  // Windows normally refuses to delete a read-only file, so this one goes only if the run deals
  // with the attribute.
  ASSERT_TRUE(SetFileAttributesW((dir / "My App/Debug/App.pch").wstring().c_str(),
                                 FILE_ATTRIBUTE_READONLY));
  CleanRun run(test::SystemFileSystem());
  Rows rows;
  run.ScanAndDelete(Request(0), rows);
  const std::string r = root + "\\";
  // The first Debug has a row of its own because it was emptied. Release has none, since
  // readme.txt keeps it, and the files that stay are not reported either.
  EXPECT_EQ(rows.Lines(), (std::set<std::string>{
                              r + "My App\\Debug\\main.obj\t1", r + "My App\\Debug\\App.pch\t1",
                              r + "My App\\Debug\\\t1", r + "中文 项目\\Release\\模块.obj\t1",
                              r + "中文 项目\\x.ncb\t1"}));
  EXPECT_FALSE(Exists("My App/Debug"));  // App.pch was read-only
  EXPECT_TRUE(Exists("My App/main.cpp"));
  EXPECT_TRUE(Exists("中文 项目/Release/readme.txt"));
  EXPECT_EQ(run.Stats().failed, 0);
}

TEST_F(WinRun, treesDeeperThanThePathLimitAreCleanedThroughHandles) {
  // 100 levels: over 1,000 characters of path, and more open levels than the walk keeps.
  FileSystem& f = test::SystemFileSystem();
  Handle level;
  ASSERT_TRUE(f.OpenDirectoryAt(AT_FDCWD, root.c_str(), &level).ok());
  // Each call names a single component relative to an open handle, so none of them meets the long
  // path. The result is 100 files and 100 nested folders, the innermost one empty.
  for (int i = 0; i < 100; ++i) {
    Handle file;
    ASSERT_TRUE(f.OpenFileAt(level.get(), "in.obj", O_WRONLY | O_CREAT | O_EXCL, 0600, &file).ok());
    ASSERT_TRUE(f.MakeDirAt(level.get(), "level_folder", 0777).ok());
    Handle next;
    ASSERT_TRUE(f.OpenDirectoryAt(level.get(), "level_folder", &next).ok());
    level = std::move(next);
  }
  // Lets go of the innermost folder, so that the run does not find it held open by the test.
  level.Close();
  CleanRun run(test::SystemFileSystem());
  Rows rows;
  run.ScanAndDelete(Request(0), rows);
  EXPECT_EQ(run.Stats().succeeded, 100);
  EXPECT_EQ(run.Stats().failed, 0);
  for (const LogRow& r : rows.rows) {
    EXPECT_EQ(r.outcome, kOutcomeSucceeded)
        << r.path.size() << " " << ReasonText(r.reason, Language::kEnglish);
  }
  const auto deepest = std::max_element(
      rows.rows.begin(), rows.rows.end(),
      [](const LogRow& a, const LogRow& b) { return a.path.size() < b.path.size(); });
  ASSERT_NE(deepest, rows.rows.end());
  // The deepest file lies under 99 folders of 13 characters each, separator included: 1287, and 7
  // more for "\in.obj" make 1294. The root's own name adds 17 bytes in UTF-8, which passes 1300
  // even before the temporary folder is counted.
  EXPECT_GT(deepest->path.size(), 1300u);
  EXPECT_EQ(CountEntries(root, nullptr, nullptr, test::SystemFileSystem()),
            100);  // only the folders stay
}

TEST_F(WinRun, aPlanDeletesOnlyWhatThePreviewSawUnchanged) {
  Make({"p/Debug/a.obj", "p/Debug/b.obj", "p/c.pch"});
  CleanRun run(test::SystemFileSystem());
  Rows preview;
  CleanPlan plan;
  plan = run.Preview(Request(0), preview);
  // The three files and the Debug folder they would leave empty.
  ASSERT_EQ(plan.entries.size(), 4u);
  EXPECT_TRUE(Exists("p/Debug/a.obj"));
  // After the preview: one file replaced, one new file beside the others.
  fs::remove(dir / "p/Debug/b.obj");
  // The new b.obj has the old name and the same four bytes, so neither name nor size gives the
  // change away. new.obj fits the rules but is not in the plan.
  Make({"p/Debug/b.obj", "p/Debug/new.obj"});
  Rows rows;
  run.RunPlan(plan, Request(0), rows);
  EXPECT_FALSE(Exists("p/Debug/a.obj"));
  EXPECT_FALSE(Exists("p/c.pch"));
  EXPECT_TRUE(Exists("p/Debug/b.obj"));
  EXPECT_TRUE(Exists("p/Debug/new.obj"));
  EXPECT_TRUE(Exists("p/Debug"));
  EXPECT_EQ(run.Stats().skipped, 2);  // the replaced file, and the folder no longer empty
}

TEST_F(WinRun, wholeFolderRulesRemoveTheFolderWithAllItHolds) {
  Make({"crate/Cargo.toml", "crate/target/debug/deps/x.rlib", "crate/target/debug/app.exe",
        "other/target/keep.txt"});
  CleanRequest request = Request(0);
  request.preset = "rust";
  CleanRun run(test::SystemFileSystem());
  Rows rows;
  run.ScanAndDelete(request, rows);
  EXPECT_FALSE(Exists("crate/target"));
  EXPECT_TRUE(Exists("crate/Cargo.toml"));
  EXPECT_TRUE(Exists("other/target/keep.txt"));  // no Cargo.toml beside it
  // The folder is reported as one row, without rows for what was in it. Its count of 2 stands for
  // x.rlib and app.exe; the folders debug and deps are not counted.
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0].contained, 2);
}

TEST_F(WinRun, theTrashIsTheRecycleBinAndARunIsUndoneFromIt) {
  Make({"p/Debug/a.obj", "p/Debug/b.obj", "p/main.cpp"});
  SHQUERYRBINFO before{sizeof(SHQUERYRBINFO), 0, 0};
  // A null path asks for the bins of all drives together, so anything else recycled during the
  // test would upset the count.
  ASSERT_EQ(SHQueryRecycleBinW(nullptr, &before), S_OK);
  CleanRequest request = Request(1);
  // Beside the test folder, not in it, so the run does not come across its own history. TearDown
  // does not reach it there, hence the removal by hand here and at the end.
  request.historyPath = Utf8(dir.parent_path() / "tamsor-history-test.txt");
  fs::remove(FromUtf8(request.historyPath));
  CleanRun run(test::SystemFileSystem());
  Rows rows;
  run.ScanAndDelete(request, rows);
  EXPECT_TRUE(rows.warnings.empty());
  EXPECT_EQ(run.Stats().succeeded, 3);  // two files, and their emptied folder for good
  EXPECT_FALSE(Exists("p/Debug"));
  SHQUERYRBINFO after{sizeof(SHQUERYRBINFO), 0, 0};
  ASSERT_EQ(SHQueryRecycleBinW(nullptr, &after), S_OK);
  // Two, not three: the folder does not go through the bin.
  EXPECT_EQ(after.i64NumItems, before.i64NumItems + 2);
  ASSERT_NE(run.HistoryRunId(), 0);

  // Something new in the place of one: it stays in the bin, the other comes back.
  Make({"p/Debug/b.obj"});
  auto opened = TrashHistory::Open(request.historyPath);
  ASSERT_TRUE(opened.ok()) << opened.status().message();
  const std::unique_ptr<TrashHistory> history = std::move(opened).value();
  long long restorable = 0;
  HistoryRun recorded;
  bool found = false;
  ASSERT_TRUE(history->Run(run.HistoryRunId(), &recorded, &found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(recorded.entries, 2);
  auto openedBin = OpenTrashBin(test::SystemFileSystem());
  ASSERT_TRUE(openedBin.ok()) << openedBin.status().message();
  const std::unique_ptr<TrashBin> bin = std::move(openedBin).value();
  ASSERT_TRUE(CountRestorable(*history, *bin, recorded, &restorable).ok());
  // b.obj still counts although its place is taken again. The number tells what the bin can give
  // back, not whether each restore will succeed.
  EXPECT_EQ(restorable, 2);
  Rows undone;
  UndoStats stats;
  ASSERT_TRUE(
      UndoRun(*history, *bin, run.HistoryRunId(), undone, &stats, test::SystemFileSystem()).ok());
  // A name that is taken costs only that one file. The call as a whole still returns ok, so
  // callers have to look at the stats.
  EXPECT_EQ(stats.restored, 1);
  EXPECT_EQ(stats.failed, 1);
  EXPECT_TRUE(Exists("p/Debug/a.obj"));
  ASSERT_EQ(undone.rows.size(), 2u);
  for (const LogRow& r : undone.rows) {
    const bool isA = r.path.ends_with("a.obj");
    EXPECT_EQ(r.outcome, isA ? kOutcomeRestored : kOutcomeFailed)
        << r.path << " " << ReasonText(r.reason, Language::kEnglish);
  }
  // What stayed can be put back once its place is free again.
  fs::remove(dir / "p/Debug/b.obj");
  // The stats start afresh with each call, so 1 is expected again, not 2. `undone` still holds the
  // rows of the first attempt.
  ASSERT_TRUE(
      UndoRun(*history, *bin, run.HistoryRunId(), undone, &stats, test::SystemFileSystem()).ok());
  EXPECT_EQ(stats.restored, 1);
  EXPECT_TRUE(Exists("p/Debug/b.obj"));
  long long last = 0;
  ASSERT_TRUE(LastUndoableRun(*history, &last).ok());
  // With both files back the run has nothing left to undo, and 0 stands for no run, just as
  // HistoryRunId above must differ from 0.
  EXPECT_EQ(last, 0);
  fs::remove(FromUtf8(request.historyPath));
}

}  // namespace
}  // namespace tamsor
