// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/clean_run.h"
#include "engine/deleter.h"
#include "engine/file_ops.h"
#include "engine/undo.h"
#include "engine/whole_folder.h"
#include "platform/file_system.h"
#include "platform/task_pool.h"
#include "platform/text.h"
#include "platform/trash.h"
#include "platform/trash_freedesktop.h"
#include "report/run_text.h"
#include "scheme/scheme_check.h"
#include "tests/engine/row_sets.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

// Records what the run tells its front end, rows as "PATH|KIND|OUTCOME" relative to a root.
// A run's summary as the front ends word it, without the size it gives, which depends on the
// file system's blocks.
std::string CountsOf(const CleanStats& stats) {
  // The summary is compared as UTF-8 text, so the edits below work on byte offsets, not on
  // characters.
  std::string text = Utf16ToUtf8(FormatSummary(stats));
  // A size can stand behind one of three labels. The label "将释放 " ends in a space and the sentence
  // goes on after a full-width comma, while the other two end in a colon and close with a
  // full-width semicolon. A label that does not occur is passed over, so the counts stay
  // untouched.
  for (const std::string_view part : {"释放：", "移到回收站：", "将释放 "}) {
    const std::size_t at = text.find(part);
    if (at == std::string::npos) continue;
    const std::size_t end = text.find(part == "将释放 " ? "，" : "；", at);
    // Both closing marks take three bytes in UTF-8, so + 3 removes the mark along with the size. A
    // preview line such as "将释放 4 KB，共 1 项；" becomes "共 1 项；". If the closing mark is missing, the
    // text is cut from the label to its end.
    text.erase(at, end == std::string::npos ? std::string::npos : end - at + 3);
  }
  return text;
}

// Keeps three views of one run: calls holds the order of the callbacks, rows the readable text,
// and full the untouched LogRow values for tests that need a reason or a byte count. It takes no
// lock, so callbacks must reach it one at a time.
class RecordingSink : public CleanSink {
 public:
  // With an empty root the paths stay exactly as the run reported them, which the test of a
  // relative listing relies on.
  explicit RecordingSink(std::string root = {}) : m_root(std::move(root)) {}
  void OnStarted(long long total) override { calls.push_back("started " + std::to_string(total)); }
  void AddLogRow(const LogRow& row) override {
    std::string text = Utf16ToUtf8(RowText(row));
    // Strips the temporary directory and the slash behind it, so "/tmp/t1/P/a.obj" under the root
    // "/tmp/t1" is recorded as "P/a.obj". Expected rows can then be written without knowing where
    // the directory was made.
    if (!m_root.empty() && text.rfind(m_root, 0) == 0) text = text.substr(m_root.size() + 1);
    // Summary rows have neither kind nor outcome worth comparing, so their text goes in alone,
    // without the bars.
    if (row.kind == kLogSummary) {
      rows.push_back(text);
    } else {
      rows.push_back(text + "|" + Utf16ToUtf8(KindText(row.kind)) + "|" +
                     Utf16ToUtf8(OutcomeText(row.outcome)));
    }
    calls.push_back("row");
    full.push_back(row);
    // The hook comes last, after the row is in all three lists. A test that stops the run from
    // here can therefore count on the row that triggered the stop being recorded.
    if (onRow) onRow(row);
  }
  // The summary as the front ends word it: a blank row, then the counts.
  void OnFinished(const CleanStats& stats, bool endClose) override {
    // Two entries are added here, the blank one and the counts. That is why tests cut the list at
    // end() - 2 to get the entries alone, or expect the number of removals plus 2.
    rows.emplace_back();
    rows.push_back(CountsOf(stats));
    calls.push_back(endClose ? "finished endclose" : "finished");
  }
  std::vector<std::string> calls, rows;
  std::vector<LogRow> full;
  std::function<void(const LogRow&)> onRow;

 private:
  std::string m_root;
};

// Gives each test its own temporary tree, a run on the system's file system and a sink that
// reports paths relative to that tree. The run object can be used several times within a test, and
// its Stats() then describe the latest run.
class CleanRunTest : public ::testing::Test {
 protected:
  // A request that deletes permanently, as most tests here want.
  static CleanRequest Permanent() {
    // The mode is set explicitly because a default request sends files to the trash. Everything
    // else keeps its default.
    CleanRequest request;
    request.mode = DeleteMode::kPermanent;
    return request;
  }

  // Runs over the directories with the built-in scheme, permanently unless the request says.
  void Run(const std::vector<std::string>& dirs, CleanRequest request = Permanent()) {
    // The request is a copy and its dirs are replaced here, so directories set by a caller have no
    // effect. Tests that set dirs themselves call ScanAndDelete directly.
    request.dirs = dirs;
    run.ScanAndDelete(request, sink);
  }
  // The same through a file system of the test's own.
  void RunOn(FileSystem& fs, const std::vector<std::string>& dirs) {
    // This run object ends with the function and the fixture's run is not touched. After RunOn a
    // test can look at the sink and the disk, but run.Stats() says nothing about what happened
    // here.
    CleanRun own(fs);
    CleanRequest request = Permanent();
    request.dirs = dirs;
    own.ScanAndDelete(request, sink);
  }
  std::vector<std::string> RowsWithout(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& r : sink.rows) {
      if (r.rfind(prefix, 0) != 0) out.push_back(r);
    }
    return out;
  }

  // Members are built in the order they are declared and destroyed in reverse. Standing first,
  // this one is in place before the run is made and outlives it.
  test::ScopedConfigHome m_config;
  test::TempDir dir;
  CleanRun run{test::SystemFileSystem()};
  // The initializer reads dir.path(), so dir has to stay declared above sink.
  RecordingSink sink{dir.path()};
};

// The counts for one folder and two files, all removed: 3 = 1 + 2 by kind and 3 = 3 + 0 by
// outcome.
const char* kSummary3 =
    "共删除文件和目录：3 个， 文件夹：1 个、文件：2 个；成功：3 个、失败：0 个；";

TEST_F(CleanRunTest, firstExample) {
  test::MakeTree(dir.path(), {"P/a.obj", "P/b.cpp", "P/Debug/x.obj"});
  Run({dir / "P"});
  ASSERT_EQ(sink.rows.size(), 5u);
  // The two file rows are sorted before comparing. Together with the check below the order is
  // still fixed: the folder's row must follow x.obj, and the first two rows are both files, so
  // x.obj can only be the second row and Debug the third.
  std::vector<std::string> files(sink.rows.begin(), sink.rows.begin() + 2);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"P/Debug/x.obj|文件|成功", "P/a.obj|文件|成功"}));
  // The folder comes right after the last row from inside it.
  const auto x = std::find(sink.rows.begin(), sink.rows.end(), "P/Debug/x.obj|文件|成功");
  EXPECT_EQ(*(x + 1), "P/Debug/|文件夹|成功");
  EXPECT_EQ(sink.rows[3], "");
  EXPECT_EQ(sink.rows[4], kSummary3);
  EXPECT_EQ(test::ListTree(dir.path()), (std::vector<std::string>{"P/", "P/b.cpp"}));

  // Started with what it counted, then the three rows, then finished.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"started 4", "row", "row", "row", "finished"}));
  // Every entry below the list and each listed directory itself.
  EXPECT_EQ(run.Progress(), 5);
  EXPECT_FALSE(run.Busy());
  const CleanStats& s = run.Stats();
  // The total can be split by kind or by outcome and both must add up, here 3 = 2 + 1 and 3 = 3 +
  // 0. Skipped entries have a counter of their own outside this sum, as the test with the
  // unreadable folder shows: total 2, skipped 1.
  EXPECT_EQ(s.total, s.files + s.folders);
  EXPECT_EQ(s.total, s.succeeded + s.failed);
}

// A run nobody watches does not count first, and deletes the same.
TEST_F(CleanRunTest, uncountedRunStartsAtZero) {
  test::MakeTree(dir.path(), {"P/a.obj", "P/b.cpp", "P/Debug/x.obj"});
  CleanRequest request = Permanent();
  request.countTotal = false;
  Run({dir / "P"}, request);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"started 0", "row", "row", "row", "finished"}));
  // Total() and Counted() remain 0 while Progress() still climbs to 5. A front end must therefore
  // not divide progress by the total when counting was turned off.
  EXPECT_EQ(run.Total(), 0);
  EXPECT_EQ(run.Counted(), 0);
  EXPECT_EQ(run.Progress(), 5);
  EXPECT_EQ(test::ListTree(dir.path()), (std::vector<std::string>{"P/", "P/b.cpp"}));
}

// What a deletion frees is the space the file held: nothing for a file with another name, what
// a sparse file has allocated rather than its length.
TEST_F(CleanRunTest, bytesFreedAreTheSpaceReallyGiven) {
  test::MakeTree(dir.path(), {"Debug/"});
  test::WriteFile(dir / "Debug/whole.obj", std::string(20000, 'x'));
  test::WriteFile(dir / "Debug/linked.obj", std::string(20000, 'y'));
  // The second name lies outside Debug and has no .obj ending, so it survives the run. The file's
  // blocks then stay in use, and removing linked.obj gives back nothing.
  fs::create_hard_link(dir / "Debug/linked.obj", dir / "kept-name");
  test::WriteFile(dir / "Debug/sparse.obj", "");
  // Growing the file without writing leaves a hole: its length becomes 1,073,741,824 bytes while
  // next to nothing is allocated. The check below wants less than 1 MiB reported, which a size
  // taken from the length would miss by far.
  fs::resize_file(dir / "Debug/sparse.obj", 1LL << 30);
  // The space must be read before the run, since the file is gone afterwards. Space is given out
  // in blocks, so 20,000 bytes typically take 20,480 with blocks of 4,096, and comparing with the
  // length would be wrong.
  const long long whole = test::AllocatedBytes(dir / "Debug/whole.obj");
  ASSERT_GE(whole, 20000);
  CleanRequest request = Permanent();
  request.measureBytes = true;
  Run({dir.path()}, request);
  std::map<std::string, long long> freed;
  for (const LogRow& row : sink.full) {
    // Keyed by the part after the last slash, which is unique among these files. Folder rows are
    // left out, and the sum below shows that removing Debug adds no bytes of its own.
    if (row.kind == kLogFile) freed[row.path.substr(row.path.rfind('/') + 1)] = row.bytes;
  }
  EXPECT_EQ(freed["whole.obj"], whole);
  EXPECT_EQ(freed["linked.obj"], 0);
  EXPECT_LT(freed["sparse.obj"], 1LL << 20);
  EXPECT_EQ(run.Stats().bytes, whole + freed["sparse.obj"]);
}

// Under an age limit a loose file of a listed directory is judged by its own time.
TEST_F(CleanRunTest, looseFilesAtTheTopAreJudgedByTheirOwnAge) {
  test::MakeTree(dir.path(), {"new.ncb", "old.ncb", "sub/old2.ncb"});
  // Forty days back against a limit of thirty, so the old files are clearly past the limit and
  // new.ncb, made just now, is clearly within it.
  const std::time_t old = std::time(nullptr) - 40 * 86400;
  const struct timespec times[2] = {{old, 0}, {old, 0}};
  for (const char* f : {"old.ncb", "sub/old2.ncb", "sub"}) {
    // This sets access and modification time. The change time cannot be set this way and becomes
    // the present moment, so a run that judged age by it would keep old.ncb and fail the checks
    // below.
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / f).c_str(), times, 0), 0);
  }
  CleanRequest request = Permanent();
  request.olderThanDays = 30;
  Run({dir.path()}, request);
  EXPECT_TRUE(fs::exists(dir / "new.ncb"));
  EXPECT_FALSE(fs::exists(dir / "old.ncb"));
  EXPECT_FALSE(fs::exists(dir / "sub/old2.ncb"));
  // A file matched by the scheme but too young is reported as skipped, so the user can see why it
  // stayed.
  EXPECT_NE(std::find(sink.rows.begin(), sink.rows.end(), "new.ncb|文件|跳过"), sink.rows.end());
}

TEST_F(CleanRunTest, folderHoldingAnUnnamedFileStays) {
  // No scheme item matches keep.txt, so Debug still holds something after x.obj is gone. The
  // folder then gets no row at all and is not counted as a failure: 2 files, 0 folders, 0 failed.
  test::MakeTree(dir.path(), {"P/a.obj", "P/b.cpp", "P/Debug/x.obj", "P/Debug/keep.txt"});
  Run({dir / "P"});
  EXPECT_EQ(sink.rows.back(),
            "共删除文件和目录：2 个， 文件夹：0 个、文件：2 个；成功：2 个、失败：0 个；");
  EXPECT_EQ(test::ListTree(dir.path()),
            (std::vector<std::string>{"P/", "P/Debug/", "P/Debug/keep.txt", "P/b.cpp"}));
}

TEST_F(CleanRunTest, listedFolderNamedDebugIsRemovedOnceEmpty) {
  test::MakeTree(dir.path(), {"Debug/x.obj", "Debug/debug/y.pdb"});
  Run({dir / "Debug"});
  // The listed folder itself goes last, after everything below it. Counting from the end, the
  // summary is at size() - 1, the blank row at size() - 2 and the folder at size() - 3.
  EXPECT_EQ(sink.rows.at(sink.rows.size() - 3), "Debug/|文件夹|成功");
  EXPECT_FALSE(fs::exists(dir / "Debug"));
}

TEST_F(CleanRunTest, relativeListedFolderIsLoggedAsListed) {
  test::MakeTree(dir.path(), {"Debug/x.obj"});
  // The working directory belongs to the whole process, so it is saved here and put back right
  // after the run, before the checks and before the temporary directory is cleaned up.
  const std::string cwd = fs::current_path();
  fs::current_path(dir.path());
  RecordingSink relative;
  CleanRequest request = Permanent();
  // The listing already ends in a slash, and the expected rows show that no second one is added:
  // "Debug/x.obj" and "Debug/".
  request.dirs = {"Debug/"};
  run.ScanAndDelete(request, relative);
  fs::current_path(cwd);
  EXPECT_EQ(relative.rows.at(0), "Debug/x.obj|文件|成功");
  EXPECT_EQ(relative.rows.at(1), "Debug/|文件夹|成功");
  EXPECT_FALSE(fs::exists(dir / "Debug"));
}

// Nothing is passed over in silence: a listed path that cannot be cleaned, and a folder the
// walk cannot read, each give a failed row with the reason.
TEST_F(CleanRunTest, whatCannotBeCleanedGivesAFailedRow) {
  test::MakeTree(dir.path(), {"file.txt", "real/", "link -> real", "P/sub/a.obj", "P/b.obj"});
  struct Case {
    std::string listed;
    std::string row;
    std::string reason;
  };
  // The missing path named Debug would match a folder rule by its name, and must fail with ENOENT
  // just like the other missing path. A symbolic link is refused even when it leads to a real
  // folder.
  const std::vector<Case> cases = {
      {"gone", "gone/|文件夹|失败", ErrorText(ENOENT)},
      {"Debug", "Debug/|文件夹|失败", ErrorText(ENOENT)},
      {"file.txt", "file.txt/|文件夹|失败", ErrorText(ENOTDIR)},
      {"link", "link/|文件夹|失败", "a symbolic link: not followed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed);
    RecordingSink rows(dir.path());
    CleanRequest request = Permanent();
    request.dirs = {dir / c.listed};
    run.ScanAndDelete(request, rows);
    // Three entries: the failed row, the blank row and the summary. The assertion also protects
    // the reads of rows[0] and full[0] below.
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0], c.row);
    EXPECT_EQ(test::EnglishReason(rows.full[0].reason), c.reason);
    EXPECT_EQ(run.Stats().failed, 1);
  }

  test::FaultyFileSystem faulty;
  // The error is injected instead of taking away permission bits, because root may read a folder
  // regardless of its bits and the test has to give the same result for whoever runs it.
  faulty.FailOpen("sub", EACCES);
  RunOn(faulty, {dir / "P"});
  EXPECT_NE(std::find(sink.rows.begin(), sink.rows.end(), "P/sub/|文件夹|失败"), sink.rows.end());
  const auto failed = std::find_if(sink.full.begin(), sink.full.end(),
                                   [](const LogRow& r) { return r.outcome == kOutcomeFailed; });
  EXPECT_EQ(test::EnglishReason(failed->reason), "cannot read this folder: " + ErrorText(EACCES));
  // The failure stays with the folder that caused it: its neighbour b.obj is still removed, and
  // what lies inside the unreadable folder is left alone.
  EXPECT_FALSE(fs::exists(dir / "P/b.obj"));
  EXPECT_TRUE(fs::exists(dir / "P/sub/a.obj"));
}

// A folder listed twice, or inside another listed folder, is walked once: rows, counts and the
// preview are those of the outer one alone.
TEST_F(CleanRunTest, nestedListingsAreWalkedOnce) {
  const std::vector<std::string> tree = {"A/x.obj",     "A/sub/y.obj", "A/sub/Debug/z.pdb",
                                         "A/keep.cpp",  "B/w.obj",     "linkToSub -> A/sub",
                                         "linkToA -> A"};
  struct Case {
    std::vector<std::string> listed;
    std::vector<std::string> alone;  // what the rows must equal
  };
  // Every case names at least two paths, which the trace message below relies on. When the outer
  // folder comes later in the list, the inner one is dropped and the rest keep their order:
  // A/sub/Debug, B, A/sub behaves as B, A/sub. Links and a trailing slash count as the folder they
  // lead to.
  const std::vector<Case> cases = {
      {{"A", "A/sub"}, {"A"}},         {{"A/sub", "A"}, {"A"}},
      {{"A", "linkToSub"}, {"A"}},     {{"A/sub/Debug", "B", "A/sub"}, {"B", "A/sub"}},
      {{"A", "linkToA", "A/"}, {"A"}},
  };
  // Builds the tree afresh for each call, as the previous run has emptied it. With preview set,
  // the rows of the preview, those of the plan's run and the number of planned files are joined in
  // one list, so one comparison covers all three.
  const auto rowsOf = [&](const std::vector<std::string>& listed, bool preview) {
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    test::MakeTree(dir.path(), tree);
    std::vector<std::string> dirs;
    for (const std::string& l : listed) dirs.push_back(dir / l);
    RecordingSink rows(dir.path());
    CleanRequest request = Permanent();
    request.dirs = dirs;
    CleanPlan plan;
    if (preview) {
      plan = run.Preview(request, rows);
      RecordingSink ran(dir.path());
      run.RunPlan(plan, request, ran);
      rows.rows.insert(rows.rows.end(), ran.rows.begin(), ran.rows.end());
      rows.rows.push_back(std::to_string(plan.totals.files) + " files in the plan");
    } else {
      run.ScanAndDelete(request, rows);
    }
    rows.rows.push_back(test::ListTree(dir.path()).size() == 0 ? "" : "tree left");
    return rows.rows;
  };
  for (const bool preview : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.listed[0] + " " + c.listed[1] + (preview ? " preview" : ""));
      EXPECT_EQ(rowsOf(c.listed, preview), rowsOf(c.alone, preview));
    }
  }
  // The tree is now what the last run over A left behind. Its files and A/sub/Debug are gone, but
  // A, A/sub, B and linkToA still exist, and those are what is compared here.
  const std::vector<std::string> listed = {dir / "A/sub", dir / "B", dir / "A", dir / "linkToA"};
  // The result names the listings that are dropped, by position: entry 0 (A/sub) lies inside entry
  // 2 (A), and entry 3 (linkToA) is the same folder as entry 2. B stands for itself and is not
  // mentioned.
  const std::vector<NestedListing> nested = NestedListings(test::SystemFileSystem(), listed);
  ASSERT_EQ(nested.size(), 2u);
  EXPECT_EQ(nested[0].index, 0u);
  EXPECT_EQ(nested[0].outer, 2u);
  EXPECT_FALSE(nested[0].same);
  EXPECT_EQ(nested[1].index, 3u);
  EXPECT_EQ(nested[1].outer, 2u);
  EXPECT_TRUE(nested[1].same);
}

// A folder that cannot be read is never taken for empty: one 失败 row, counted once, in the
// preview, the run of its plan and a run without one. The run of the plan reports what the
// preview failed on or left alone again, where the walk met it, and counts it.
TEST_F(CleanRunTest, unreadableFolderIsNeverPlannedForRemoval) {
  test::MakeTree(dir.path(), {"P/Debug/a.obj", "P/b.obj", "P/.Trash-0/files/c.obj"});
  test::FaultyFileSystem faulty;
  faulty.FailOpen("Debug", EACCES);
  CleanRun own(faulty);
  CleanRequest request = Permanent();
  request.dirs = {dir / "P"};
  CleanPlan plan;
  plan = own.Preview(request, sink);
  std::vector<std::string> previewed = sink.rows;
  // Debug failed, b.obj to be deleted, .Trash-0 skipped, then the blank row and the summary.
  ASSERT_EQ(previewed.size(), 5u);
  EXPECT_EQ(previewed.back(), "共 1 项；失败：1 个；跳过：1 个；") << "what it would free";
  // The plan holds b.obj as its one entry. Debug and the trash folder are kept as notes instead,
  // so running the plan can report them without trying to delete them.
  ASSERT_EQ(plan.entries.size(), 1u);
  EXPECT_EQ(plan.totals.folders, 0);
  EXPECT_EQ(plan.skipped, 1);
  EXPECT_EQ(plan.notes.size(), 2u);

  RecordingSink ran(dir.path());
  own.RunPlan(plan, request, ran);
  // The plan's run has to repeat the first three rows in the preview's order. The one difference
  // is b.obj, whose outcome turns from "to be deleted" to "succeeded".
  std::vector<std::string> expected(previewed.begin(), previewed.begin() + 3);
  for (std::string& row : expected) {
    if (row == "P/b.obj|文件|将删除") row = "P/b.obj|文件|成功";
  }
  for (const char* row : {"P/b.obj|文件|成功", "P/Debug/|文件夹|失败", "P/.Trash-0/|文件夹|跳过"}) {
    EXPECT_EQ(std::count(expected.begin(), expected.end(), row), 1) << row;
  }
  expected.push_back("");
  expected.push_back(
      "共删除文件和目录：2 个， 文件夹：1 个、文件：1 个；成功：1 个、失败：1 个；跳过：1 个；");
  EXPECT_EQ(ran.rows, expected);
  EXPECT_EQ(own.Stats().skipped, 1);
  EXPECT_EQ(own.Stats().failed, 1);

  RecordingSink dry(dir.path());
  // Set after the plan has run, so it applies to the third pass alone. A dry run must not announce
  // the removal of Debug either, since nobody could look inside it.
  request.dryRun = true;
  own.ScanAndDelete(request, dry);
  EXPECT_EQ(std::count(dry.rows.begin(), dry.rows.end(), "P/Debug/|文件夹|将删除"), 0);
  EXPECT_TRUE(fs::exists(dir / "P/Debug/a.obj"));
}

// A run deletes only through the back-end it is handed: each gives the same rows, the trash
// one records the run for undo, and a recording one sees every deletion, in order.
TEST_F(CleanRunTest, everyBackEndGivesTheSameRows) {
  // Logs each call and then really deletes through the base class, so the tree ends up as with the
  // plain back-end. Because Parallel() answers false, the list of calls can do without a lock.
  struct Recording : PermanentDeleter {
    explicit Recording(FileSystem& fs) : PermanentDeleter(fs) {}
    bool Parallel() const override { return false; }  // the calls in one order
    Status Delete(int dirfd, const std::string& dirPath, const char* name, Removal how,
                  const FileStat* expected, TaskPool* pool, long long treeUsage) override {
      // One kind of removal is logged as rmdir, and whatever else comes in as unlink. The entry is
      // written before the attempt, so a failed deletion would be listed too.
      calls.push_back(std::string(how == Removal::kEmptyFolder ? "rmdir " : "unlink ") + name);
      return PermanentDeleter::Delete(dirfd, dirPath, name, how, expected, pool, treeUsage);
    }
    std::vector<std::string> calls;
  };
  Recording recording(test::SystemFileSystem());
  const std::unique_ptr<Deleter> permanent =
      MakeDeleter(DeleteMode::kPermanent, test::SystemFileSystem());
  const std::unique_ptr<Deleter> trash =
      MakeDeleter(DeleteMode::kTrash, test::SystemFileSystem(), dir / "history.sqlite3");
  // The tree is rebuilt for each back-end because the previous one has removed its files. A null
  // deleter lets the run make its own, and those rows are the yardstick for the rest.
  const auto rowsThrough = [&](Deleter* deleter, DeleteMode mode) {
    fs::remove_all(dir / "P");
    // Names no other test trashes: the trash is the process's.
    test::MakeTree(dir.path(), {"P/one.obj", "P/b.cpp", "P/Debug/two.obj"});
    RecordingSink rows(dir.path());
    CleanRequest request = Permanent();
    request.mode = mode;
    request.dirs = {dir / "P"};
    request.historyPath = dir / "history.sqlite3";
    run.ScanAndDelete(request, rows, deleter);
    EXPECT_EQ(test::ListTree(dir / "P"), std::vector<std::string>{"b.cpp"});
    return rows.rows;
  };
  const std::vector<std::string> made = rowsThrough(nullptr, DeleteMode::kPermanent);
  EXPECT_EQ(rowsThrough(permanent.get(), DeleteMode::kPermanent), made);
  EXPECT_EQ(rowsThrough(&recording, DeleteMode::kPermanent), made);
  EXPECT_EQ(rowsThrough(trash.get(), DeleteMode::kTrash), made);
  EXPECT_NE(run.HistoryRunId(), 0);
  // A back-end of another mode than the request's is not used: how entries go never changes.
  recording.calls.clear();
  // The recording back-end deletes permanently while the request asks for the trash. The run must
  // then leave it aside and work through a trash back-end of its own, which the empty call list
  // and the history id confirm.
  EXPECT_EQ(rowsThrough(&recording, DeleteMode::kTrash), made);
  EXPECT_TRUE(recording.calls.empty());
  EXPECT_NE(run.HistoryRunId(), 0);

  rowsThrough(&recording, DeleteMode::kPermanent);
  // The order of the two files is left open, so they are sorted. The last call is kept out of the
  // sort on purpose: the rmdir of Debug has to come after the files, and sorting everything would
  // hide a wrong order.
  std::sort(recording.calls.begin(), recording.calls.end() - 1);
  EXPECT_EQ(recording.calls,
            (std::vector<std::string>{"unlink one.obj", "unlink two.obj", "rmdir Debug"}));
}

TEST_F(CleanRunTest, defaultRequestSendsFilesToTheTrashButRemovesFoldersForGood) {
  test::MakeTree(dir.path(), {"P/Debug/trashme.obj"});
  Run({dir / "P"}, CleanRequest());
  // The variable must be set when this test runs, since building a string from a null pointer is
  // undefined.
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files/";
  EXPECT_TRUE(fs::exists(trash + "trashme.obj"));
  EXPECT_FALSE(fs::exists(trash + "Debug"));
  EXPECT_EQ(test::ListTree(dir.path()), std::vector<std::string>{"P/"});
}

TEST_F(CleanRunTest, failedDeletionIsLoggedAndTheRunGoesOn) {
  test::MakeTree(dir.path(), {"P/locked.obj", "P/Debug/x.obj"});
  test::FaultyFileSystem faulty;
  faulty.FailUnlink("locked.obj", EPERM);
  RunOn(faulty, {dir / "P"});
  EXPECT_NE(std::find(sink.rows.begin(), sink.rows.end(), "P/locked.obj|文件|失败"),
            sink.rows.end());
  const auto failed = std::find_if(sink.full.begin(), sink.full.end(),
                                   [](const LogRow& r) { return r.outcome == kOutcomeFailed; });
  EXPECT_EQ(test::EnglishReason(failed->reason), ErrorText(EPERM));
  // The failed file still belongs to the total: 3 = 1 folder + 2 files, and 3 = 2 succeeded + 1
  // failed.
  EXPECT_EQ(sink.rows.back(),
            "共删除文件和目录：3 个， 文件夹：1 个、文件：2 个；成功：2 个、失败：1 个；");
  EXPECT_FALSE(fs::exists(dir / "P/Debug"));
}

// A run never switches schemes half-way, not even when the scheme file deletes itself.
TEST_F(CleanRunTest, oneSchemeForTheWholeRun) {
  test::MakeTree(dir.path(), {"one/a.obj", "one/a.cpp", "two/b.obj", "two/b.cpp"});
  // The scheme lies inside the first listed directory and matches *.xml, so the run deletes the
  // file it got its rules from. The second directory shows which rules were used: b.cpp goes and
  // b.obj stays, the reverse of what the built-in scheme does.
  test::WriteFile(dir / "one/cpp.xml",
                  test::Utf16LeBytes("<root name=\"P\" image=\"0\"><item name=\"*.cpp\" "
                                     "checked=\"1\" image=\"2\"/><item name=\"*.xml\" "
                                     "checked=\"1\" image=\"2\"/></root>",
                                     true));
  CleanRequest request = Permanent();
  request.scheme = dir / "one/cpp.xml";
  Run({dir / "one", dir / "two"}, request);
  EXPECT_EQ(test::ListTree(dir.path()),
            (std::vector<std::string>{"one/", "one/a.obj", "two/", "two/b.obj"}));
}

TEST_F(CleanRunTest, schemeThatCannotBeUsedStopsTheRunBeforeAnythingGoes) {
  test::MakeTree(dir.path(), {"P/a.obj"});
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the \x7f escape. The explicit length counts the six bytes: 7f, E, L, F, 02 and 01.
  test::WriteFile(dir / "garbage.xml", std::string("\x7f"
                                                   "ELF\x02\x01",
                                                   6));
  // This one begins like a proper scheme but its elements are never closed. Half a scheme must not
  // be used for the part that could be read.
  test::WriteFile(dir / "half.xml", test::Utf16LeBytes("<root name=\"P\"><item name=\"x\">", true));
  const std::vector<std::string> bad = {dir / "missing.xml", dir / "garbage.xml", dir / "half.xml"};
  for (const std::string& path : bad) {
    SCOPED_TRACE(path);
    RecordingSink rows;
    CleanRequest request = Permanent();
    request.dirs = {dir / "P"};
    request.scheme = path;
    run.ScanAndDelete(request, rows);
    EXPECT_EQ(run.SchemeProblem().code, ReasonCode::kSchemeUnusable);
    EXPECT_EQ(run.SchemeProblem().detail, path);
    EXPECT_TRUE(fs::exists(dir / "P/a.obj"));
  }
  // The same run object is used again after three refusals, which shows that the problem is
  // cleared by a run whose scheme works.
  Run({dir / "P"});  // the built-in scheme
  EXPECT_TRUE(run.SchemeProblem().empty());
  EXPECT_FALSE(fs::exists(dir / "P/a.obj"));
}

TEST_F(CleanRunTest, linksAreRemovedAsLinksAndNeverEntered) {
  test::TempDir outside;
  test::MakeTree(outside.path(), {"Debug/canary.obj", "file.obj"});
  // Both links have names the scheme knows. P/Debug leads to a folder, and the folder rule neither
  // removes nor enters it. P/x.obj counts as a file and is removed, while its target keeps its
  // content.
  test::MakeTree(dir.path(), {"P/Debug -> " + (outside / "Debug"),
                              "P/x.obj -> " + (outside / "file.obj"), "P/sub/y.obj"});
  Run({dir / "P"});
  EXPECT_EQ(test::ListTree(dir.path()),
            (std::vector<std::string>{"P/", "P/Debug -> " + (outside / "Debug"), "P/sub/"}));
  EXPECT_EQ(test::ListTree(outside.path()),
            (std::vector<std::string>{"Debug/", "Debug/canary.obj", "file.obj"}));
  EXPECT_EQ(test::ReadFile(outside / "file.obj"), "content of file.obj");
}

TEST_F(CleanRunTest, linksGoToTheTrashAsLinks) {
  test::TempDir outside;
  test::MakeTree(outside.path(), {"file.obj"});
  test::MakeTree(dir.path(), {"P/x.obj -> " + (outside / "file.obj")});
  Run({dir / "P"}, CleanRequest());
  const std::string trashed = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files/x.obj";
  // is_symlink looks at the entry itself and does not follow it, so this shows that the link was
  // moved and not a copy of its target.
  EXPECT_TRUE(fs::is_symlink(trashed));
  EXPECT_EQ(test::ReadFile(outside / "file.obj"), "content of file.obj");
  EXPECT_EQ(test::ListTree(dir.path()), std::vector<std::string>{"P/"});
}

// A folder of the tree swapped for a link to an outside tree, again and again while a trash
// run goes on: nothing outside may move.
TEST_F(CleanRunTest, swappedFolderNeverLeadsTheTrashOutside) {
  constexpr int kFiles = 300;
  test::TempDir outside;
  std::vector<std::string> out, in;
  for (int i = 0; i < kFiles; ++i) {
    // The outside files end in .obj as well, so a run that followed the link would take them.
    // Names that would not match could not reveal such a slip.
    out.push_back("o" + std::to_string(i) + ".obj");
    for (int d = 0; d < 4; ++d)
      in.push_back("P/s" + std::to_string(d) + "/f" + std::to_string(i) + ".obj");
  }
  test::MakeTree(outside.path(), out);
  const std::vector<std::string> outsideBefore = test::ListTree(outside.path());
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Clears what the previous round left, which can include a folder still carrying files the run
    // could not reach while it was swapped.
    fs::remove_all(dir / "P");
    test::MakeTree(dir.path(), in);
    std::atomic<bool> done{false};
    // Each pass moves the real folder aside, puts a link to the outside tree in its place, yields,
    // and then restores the folder. With round % 4, the eight rounds swap each of the four folders
    // twice.
    std::thread swapper([&] {
      const int d = round % 4;
      const std::string sub = dir / ("P/s" + std::to_string(d));
      while (!done.load()) {
        std::error_code ec;
        // Errors are taken as codes, because an exception leaving a thread's function ends the
        // program. If the folder cannot be moved, the loop starts over and looks at done again.
        fs::rename(sub, sub + ".real", ec);
        if (ec) continue;
        fs::create_directory_symlink(outside.path(), sub, ec);
        std::this_thread::yield();
        fs::remove(sub, ec);
        fs::rename(sub + ".real", sub, ec);
      }
    });
    CleanRequest request = Permanent();
    request.mode = DeleteMode::kTrash;
    request.scheme = std::string();
    Run({dir / "P"}, request);
    // The flag must be set before join, or the swapper would loop for ever. The comparison waits
    // until the thread has ended, so no link is being moved while the trees are listed. Rows are
    // not compared, since they depend on timing.
    done.store(true);
    swapper.join();
    EXPECT_EQ(test::ListTree(outside.path()), outsideBefore);
  }
}

TEST_F(CleanRunTest, trashFoldersAreNeverCleaned) {
  CleanRequest request = Permanent();
  request.mode = DeleteMode::kTrash;
  request.scheme = std::string();
  const std::string home = HomeTrashPath();
  test::MakeTree(home + "/files", {"Debug/old.obj"});
  test::MakeTree(dir.path(), {"P/.Trash-0/files/a.obj", "P/b.obj"});
  // A trash folder that the user lists directly gives a failed row, whereas one met during the
  // walk is skipped. The first path is inside the trash of the home directory, so its row is
  // expected at index 0.
  Run({home + "/files/Debug", dir / "P"}, request);
  EXPECT_TRUE(fs::exists(home + "/files/Debug/old.obj"));
  EXPECT_TRUE(fs::exists(dir / "P/.Trash-0/files/a.obj"));
  EXPECT_FALSE(fs::exists(dir / "P/b.obj"));
  ASSERT_GE(sink.full.size(), 3u);
  EXPECT_EQ(sink.full[0].outcome, kOutcomeFailed);
  EXPECT_EQ(test::EnglishReason(sink.full[0].reason), "inside a trash folder: not cleaned");
  EXPECT_NE(std::find(sink.rows.begin(), sink.rows.end(), "P/.Trash-0/|文件夹|跳过"),
            sink.rows.end());
  EXPECT_EQ(run.Stats().failed, 1) << "a skipped trash folder is no failure";
}

TEST_F(CleanRunTest, fileAppearingBeforeAFolderIsRemovedIsKept) {
  test::MakeTree(dir.path(), {"P/Debug/x.obj"});
  test::FaultyFileSystem faulty;
  // The hook runs between the moment the run takes Debug for empty and its removal, and puts a new
  // file there. The folder then stays, with its file, and no row is written: what arrived
  // meanwhile is no failure.
  faulty.BeforeUnlink("Debug", [&] { test::WriteFile(dir / "P/Debug/new.txt", "mine"); });
  RunOn(faulty, {dir / "P"});
  EXPECT_EQ(sink.rows, (std::vector<std::string>{"P/Debug/x.obj|文件|成功", "",
                                                 "共删除文件和目录：1 个， 文件夹：0 个、文件：1 "
                                                 "个；成功：1 个、失败：0 个；"}));
  EXPECT_EQ(test::ReadFile(dir / "P/Debug/new.txt"), "mine");
}

TEST_F(CleanRunTest, folderThatCannotBeRemovedGivesAFailedRow) {
  test::MakeTree(dir.path(), {"P/Debug/x.obj"});
  test::FaultyFileSystem faulty;
  faulty.FailUnlink("Debug", EBUSY);
  RunOn(faulty, {dir / "P"});
  // Unlike a folder that turned out not to be empty, one that is refused for another reason such
  // as EBUSY must be reported. It follows the row of x.obj, hence index 1.
  EXPECT_EQ(sink.rows.at(1), "P/Debug/|文件夹|失败");
  EXPECT_EQ(test::EnglishReason(sink.full.at(1).reason), ErrorText(EBUSY));
}

// On one thread a stop ends the run after the entry at hand; on several, after the removals
// already under way. Either way every file gone has its row, and nothing more goes.
TEST_F(CleanRunTest, stopEndsTheRunWithItsSummary) {
  for (const int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    test::TempDir here;
    RecordingSink rows(here.path());
    CleanRun own(test::SystemFileSystem());
    test::MakeTree(here.path(), {"one/a.obj", "one/b.obj", "one/c.obj", "two/d.obj"});
    // Asks for the stop on the very first row and again on any later one. On four threads,
    // removals already under way may still deliver rows after that.
    rows.onRow = [&](const LogRow&) { own.RequestStop(); };
    CleanRequest request = Permanent();
    request.jobs = jobs;
    request.dirs = {here / "one", here / "two"};
    own.ScanAndDelete(request, rows);
    // The folder starts with three files, so whatever is no longer listed has been removed. On
    // several threads this number depends on timing, and the checks compare it with the statistics
    // and the rows instead of a fixed value.
    const long long gone = 3 - static_cast<long long>(test::ListTree(here / "one").size());
    EXPECT_EQ(own.Stats().files, gone);
    // One row for each removed file plus the blank row and the summary. The folder itself matches
    // no rule, so it adds no row.
    EXPECT_EQ(static_cast<long long>(rows.rows.size()), gone + 2);
    if (jobs == 1) {
      EXPECT_EQ(gone, 1);
    }
    EXPECT_EQ(rows.rows.back(), CountsOf(own.Stats()));
    EXPECT_TRUE(fs::exists(here / "two/d.obj"));
  }
}

TEST_F(CleanRunTest, dryRunDeletesNothingAndCountsFoldersThatWouldEmpty) {
  test::MakeTree(dir.path(),
                 {"P/a.obj", "P/Debug/x.obj", "P/Debug/deeper/Debug/y.pdb", "P/Release/keep.txt"});
  CleanRequest request = Permanent();
  request.dryRun = true;
  const std::vector<std::string> before = test::ListTree(dir.path());
  Run({dir / "P"}, request);
  EXPECT_EQ(test::ListTree(dir.path()), before);
  // Cuts off the blank row and the summary. The outer Debug is missing from the expected list
  // because "deeper" matches no rule and would remain in it. The inner Debug would be empty once
  // y.pdb is gone, so it is announced.
  std::vector<std::string> rows(sink.rows.begin(), sink.rows.end() - 2);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"P/Debug/deeper/Debug/y.pdb|文件|将删除",
                                            "P/Debug/deeper/Debug/|文件夹|将删除",
                                            "P/Debug/x.obj|文件|将删除", "P/a.obj|文件|将删除"}));
}

TEST_F(CleanRunTest, endCloseIsReported) {
  CleanRequest request = Permanent();
  request.endClose = true;
  Run({dir.path()}, request);
  // The run itself only hands the flag on: it reaches the front end as the second argument of
  // OnFinished.
  EXPECT_EQ(sink.calls.back(), "finished endclose");
}

// However the run spreads its work (one thread; many, each walking the folders it is given;
// a share, its listings read ahead), what it deletes, keeps and reports, row by row in order,
// is the same: guarded folders beside files that go, a keep marker, an unreadable folder and
// a file that cannot go among the projects.
TEST_F(CleanRunTest, howTheWorkIsSpreadChangesNoRowAndNoDeletion) {
  // Brings the same two obstacles to each way of working, and lets the test decide through share
  // whether the tree counts as slow to list.
  class Faulty : public FileSystemWrapper {
   public:
    Faulty(FileSystem& target, bool share) : FileSystemWrapper(target), m_share(share) {}
    bool ListsSlowly(const std::string&) override { return m_share; }
    Status OpenDirectoryAt(int dirfd, const char* name, Handle* dir) override {
      // Comparing through string_view matches the characters. Comparing the two pointers with ==
      // would not.
      if (std::string_view(name) == "locked") return Status::Error(EACCES);
      return FileSystemWrapper::OpenDirectoryAt(dirfd, name, dir);
    }
    Status UnlinkAt(int dirfd, const char* name, int flags) override {
      if (std::string_view(name) == "stuck.obj") return Status::Error(EBUSY);
      return FileSystemWrapper::UnlinkAt(dirfd, name, flags);
    }

   private:
    const bool m_share;
  };
  std::vector<std::string> tree = {"P/kept/.tamsorkeep", "P/kept/Debug/k.obj", "P/src/main.c",
                                   "P/ipch/x.ipch",      "P/.vs/state",        "P/a.obj"};
  for (int i = 0; i < 12; ++i) {
    const std::string sub = "P/m" + std::to_string(i);
    tree.insert(tree.end(), {sub + "/a.obj", sub + "/a.c", sub + "/Debug/d/b.pdb",
                             sub + "/Release/r.obj", sub + "/deep/er/c.obj", sub + "/x.csproj",
                             sub + "/bin/Debug/x.dll", sub + "/obj/x.obj", sub + "/m.pyc"});
  }
  // The obstacles sit in three different projects, m3, m5 and m7, so the others show that
  // neighbours are not affected.
  tree.insert(tree.end(), {"P/m3/locked/l.obj", "P/m5/Debug/stuck.obj", "P/m7/.tamsorkeep"});
  const struct {
    const char* what;
    int jobs;
    bool share;
  } kSpreads[] = {{"one thread", 1, false}, {"many threads", 8, false}, {"a share", 0, true}};
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "a dry run" : "deleting");
    std::vector<std::string> rows[3], left[3];
    CleanStats stats[3];
    // Index 0, the run on one thread, is the yardstick for the other two. Each way gets a fresh
    // tree, because the deleting round uses it up.
    for (std::size_t k = 0; k < std::size(kSpreads); ++k) {
      SCOPED_TRACE(kSpreads[k].what);
      test::TempDir here;
      test::MakeTree(here.path(), tree);
      RecordingSink recorded(here.path());
      Faulty faulty(test::SystemFileSystem(), kSpreads[k].share);
      CleanRun own(faulty);
      CleanRequest request = Permanent();
      request.dryRun = dryRun;
      request.jobs = kSpreads[k].jobs;
      request.dirs = {here / "P"};
      own.ScanAndDelete(request, recorded);
      rows[k] = recorded.rows;
      left[k] = test::ListTree(here.path());
      stats[k] = own.Stats();
      EXPECT_EQ(rows[k], rows[0]);
      EXPECT_EQ(left[k], left[0]);
      EXPECT_EQ(stats[k].total, stats[0].total);
      EXPECT_EQ(stats[k].failed, stats[0].failed);
      EXPECT_EQ(stats[k].skipped, stats[0].skipped);
      EXPECT_EQ(stats[k].bytes, stats[0].bytes);
    }
    // Guards against a comparison of nearly empty lists: with twelve projects, more than 48 rows
    // must have come in.
    EXPECT_GT(rows[0].size(), 12U * 4);
    // The unreadable folder, and when deleting the file that cannot go.
    EXPECT_EQ(stats[0].failed, dryRun ? 1 : 2);
  }
}

// 2,000 nested Debug folders, each with an object file, with 256 open files at most.
TEST_F(CleanRunTest, deepTreeIsCleanedWithFewOpenFiles) {
  constexpr int kDepth = 2000;
  const std::string path = dir / "P";
  fs::create_directory(path);
  // A full path to the bottom would take about 2,000 × 6 = 12,000 characters, more than the 4,096
  // Linux accepts in one call. The walk has to go step by step from open folders, yet cannot keep
  // one open for each level.
  test::MakeDeepChain(path, "Debug", kDepth, "x.obj", "");
  {
    // The limit covers the run alone. The block ends before the checks, so listing the tree
    // afterwards is not restricted.
    test::FileLimit limit(256);
    Run({path});
  }
  // One file and one folder for each level. P has no matching name and stays behind as an empty
  // folder.
  EXPECT_EQ(run.Stats().files, kDepth);
  EXPECT_EQ(run.Stats().folders, kDepth);
  EXPECT_EQ(run.Stats().failed, 0);
  EXPECT_EQ(test::ListTree(dir.path()), std::vector<std::string>{"P/"});
}

// A package folder removed whole on several threads loses exactly what one thread loses:
// links go as links, a file that cannot go keeps the folders above it.
TEST_F(CleanRunTest, folderRemovedWholeOnManyThreadsLosesWhatOneThreadLoses) {
  test::TempDir outside;
  test::MakeTree(outside.path(), {"keep.txt", "lib/inside.js"});
  std::map<int, std::vector<std::string>> left;
  for (const int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    test::TempDir here;
    std::vector<std::string> entries;
    for (int p = 0; p < 12; ++p) {
      const std::string pkg = "nm/pkg" + std::to_string(p) + "/";
      for (const char* e :
           {"index.js", "lib/a.js", "lib/deep/b/c/d.js", "node_modules/dep/x.js", "empty/"}) {
        entries.push_back(pkg + e);
      }
    }
    entries.push_back("nm/pkg3/lib/deep/b/c/stuck.js");
    // The slash binds tighter than the plus, so outside / "lib" is joined first and then appended
    // to the text.
    entries.push_back("nm/pkg0/out -> " + outside / "lib");
    entries.push_back("nm/pkg1/lib/file -> " + outside / "keep.txt");
    entries.push_back("nm/loose.js");
    test::MakeTree(here.path(), entries);
    test::MakeTree(here.path(), {"nm/pkg5/lib/.tamsorkeep"});
    test::FaultyFileSystem faulty;
    faulty.FailUnlink("stuck.js", EACCES);
    TaskPool pool(jobs - 1);
    Handle parent;
    // Measuring and removing both start from this open folder and the name "nm". The handle has to
    // stay open until RemoveFolderTree has returned.
    ASSERT_TRUE(faulty.OpenDirectoryAt(AT_FDCWD, here.path().c_str(), &parent).ok());
    // Measured alone and side by side, the folder holds the same.
    const FolderMeasure one =
        MeasureFolder(faulty, parent.get(), here.path(), "nm", nullptr, nullptr, nullptr);
    const FolderMeasure many =
        MeasureFolder(faulty, parent.get(), here.path(), "nm", nullptr, nullptr, &pool);
    // Each package has 4 files, and the five extra ones are stuck.js, the two links, loose.js and
    // the keep marker: 48 + 5 = 53. Links count as files and are not entered.
    EXPECT_EQ(one.files, 12 * 4 + 5);
    // Each package has 8 folders: itself, lib, deep, b, c, node_modules, dep and empty. That makes
    // 96, so nm itself is not counted.
    EXPECT_EQ(one.folders, 12 * 8);
    // The measure reports the marker but RemoveFolderTree does not stop for it: pkg5 is gone from
    // the list below. Whoever wants to respect a marker must look at the measure before removing.
    EXPECT_TRUE(one.keepMarker);
    EXPECT_EQ(many.files, one.files);
    EXPECT_EQ(many.folders, one.folders);
    EXPECT_EQ(many.bytes, one.bytes);
    EXPECT_EQ(many.newestNs, one.newestNs);
    EXPECT_TRUE(many.keepMarker);
    EXPECT_TRUE(many.status.ok() && one.status.ok());
    // The error of the one stuck file is returned although the rest of the tree has been removed,
    // so a failed status does not mean that nothing happened.
    EXPECT_EQ(RemoveFolderTree(faulty, parent.get(), here.path(), "nm", &pool).errnum(), EACCES);
    left[jobs] = test::ListTree(here.path());
  }
  // What remains is the stuck file and the chain of folders above it. Its neighbour d.js and the
  // other eleven packages are gone.
  EXPECT_EQ(left[1],
            (std::vector<std::string>{"nm/", "nm/pkg3/", "nm/pkg3/lib/", "nm/pkg3/lib/deep/",
                                      "nm/pkg3/lib/deep/b/", "nm/pkg3/lib/deep/b/c/",
                                      "nm/pkg3/lib/deep/b/c/stuck.js"}));
  EXPECT_EQ(left[4], left[1]);
  EXPECT_EQ(test::ListTree(outside.path()),
            (std::vector<std::string>{"keep.txt", "lib/", "lib/inside.js"}));
}

// Files removed on several threads are the very ones one thread removes, with the same rows
// in the same order: guards that look beside a file, folders that empty, a file that cannot
// go, links, kept folders, in trees of many shapes.
TEST_F(CleanRunTest, removalsOnManyThreadsAreThoseOfOneThread) {
  test::TempDir outside;
  test::MakeTree(outside.path(), {"target.obj"});
  std::vector<std::string> tree;
  for (int p = 0; p < 30; ++p) {
    const std::string project = "P/proj" + std::to_string(p) + "/";
    // Evaluated from the left as (p % 5) * 20, so projects get 0, 20, 40, 60 or 80 loose files.
    // Threads thus meet folders of very different size.
    for (int f = 0; f < p % 5 * 20; ++f) tree.push_back(project + "f" + std::to_string(f) + ".obj");
    for (const char* e : {"main.cpp", "a.pdb", "Debug/x.obj", "Debug/sub/y.ilk", "Debug/sub/z.txt",
                          "Release/r.obj", "m.py", "m.pyc", "orphan.pyc", "build.ninja",
                          ".ninja_log", "x64/Debug/q.obj", "CMakeCache.txt", "CMakeFiles/a.o"}) {
      // Drops entries by name length, so that projects differ in a repeatable way. In project 1,
      // m.pyc is dropped (1 + 5 = 6) and m.py stays. In project 2, m.py is dropped (2 + 4 = 6) and
      // m.pyc stands without its source.
      if ((p + static_cast<int>(std::string_view(e).size())) % 3 != 0) tree.push_back(project + e);
    }
    if (p % 4 == 0) tree.push_back(project + "Debug/stuck.obj");
    if (p % 7 == 0) tree.push_back(project + "Release/.tamsorkeep");
    if (p % 6 == 0) tree.push_back(project + "link.obj -> " + outside / "target.obj");
  }
  for (const char* preset : {"", "all"}) {
    std::map<int, std::vector<std::string>> rows, left;
    std::map<int, long long> failed;
    for (const int jobs : {1, 4}) {
      SCOPED_TRACE(std::string(preset) + " " + std::to_string(jobs));
      test::TempDir here;
      test::MakeTree(here.path(), tree);
      test::FaultyFileSystem faulty;
      faulty.FailUnlink("stuck.obj", EACCES);
      RecordingSink sinkHere(here.path());
      CleanRun own(faulty);
      CleanRequest request = Permanent();
      request.preset = preset;
      request.jobs = jobs;
      request.dirs = {here / "P"};
      own.ScanAndDelete(request, sinkHere);
      rows[jobs] = sinkHere.rows;
      left[jobs] = test::ListTree(here.path());
      failed[jobs] = own.Stats().failed;
    }
    EXPECT_EQ(rows[4], rows[1]);
    EXPECT_EQ(left[4], left[1]);
    // Every fourth of the 30 projects, from 0 to 28, holds a stuck.obj: 8 in all. The folders kept
    // because of them are not counted as further failures.
    EXPECT_EQ(failed[1], 8);
    EXPECT_EQ(failed[4], failed[1]);
    EXPECT_GT(rows[1].size(), 150u);
  }
  EXPECT_EQ(test::ListTree(outside.path()), std::vector<std::string>{"target.obj"});
}

// The front end reads the progress and asks for a stop from its own thread, here while a file
// is being removed: what was removed has its rows, and the next listed directory is not begun.
TEST_F(CleanRunTest, progressAndStopFromAnotherThread) {
  std::vector<std::string> files;
  for (int i = 0; i < 300; ++i)
    files.push_back("P/d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".obj");
  for (int i = 0; i < 10; ++i) files.push_back("Q/q" + std::to_string(i) + ".obj");
  for (const int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    test::TempDir here;
    RecordingSink rows(here.path());
    test::FaultyFileSystem faulty;
    CleanRun own(faulty);
    test::MakeTree(here.path(), files);
    std::atomic<bool> started{false};
    // The hook holds the removal of f150.obj until the stop has been requested, so the stop is
    // sure to arrive while a file is being removed. The other thread waits for started, which
    // makes the meeting point independent of speed.
    faulty.BeforeUnlink("f150.obj", [&] {
      started.store(true);
      while (!own.StopRequested()) std::this_thread::yield();
    });
    CleanRequest request = Permanent();
    request.jobs = jobs;
    request.dirs = {here / "P", here / "Q"};
    std::thread worker([&] { own.ScanAndDelete(request, rows); });
    long long last = 0;
    while (!started.load()) {
      // Reads the progress while the worker is writing it. The value seen last may be far below
      // the end, so the test sets an upper bound alone: 300 files, 7 folders and the listed
      // directory make 308.
      last = std::max(last, own.Progress());
      std::this_thread::yield();
    }
    own.RequestStop();
    worker.join();
    EXPECT_FALSE(own.Busy());
    long long left = 0;
    // The comparison adds 1 for a file and 0 for a folder, so the folders d0 to d6 in the listing
    // do not disturb the count.
    for (const std::string& entry : test::ListTree(here / "P")) left += entry.ends_with(".obj");
    EXPECT_EQ(own.Stats().files, 300 - left);
    EXPECT_EQ(static_cast<long long>(rows.rows.size()), own.Stats().files + 2);
    EXPECT_EQ(test::ListTree(here / "Q").size(), 10u);
    // Each file, each folder and the listed directory once.
    EXPECT_LE(last, 300 + 7 + 1);
    EXPECT_EQ(rows.calls.back(), "finished");
  }
}

// What a preview lists is what running its plan deletes, with the same totals, and nothing goes
// before the plan runs.
TEST_F(CleanRunTest, previewTotalsAreWhatThePlanDeletes) {
  test::MakeTree(dir.path(), {"P/a.obj", "P/b.cpp", "P/Debug/x.obj", "P/Debug/y.pdb",
                              "Q/debug/z.obj", "Q/Release/keep.txt"});
  const std::vector<std::string> before = test::ListTree(dir.path());
  long long bytes = 0;
  for (const char* f : {"P/a.obj", "P/Debug/x.obj", "P/Debug/y.pdb", "Q/debug/z.obj"})
    bytes += test::AllocatedBytes(dir / f);
  CleanRequest request = Permanent();
  request.dirs = {dir / "P", dir / "Q", dir / "missing"};
  CleanPlan plan;
  plan = run.Preview(request, sink);
  EXPECT_EQ(test::ListTree(dir.path()), before);
  EXPECT_EQ(plan.mode, DeleteMode::kPermanent);
  EXPECT_EQ(plan.failed.folders, 1);  // the missing directory, with its row
  EXPECT_EQ(plan.failed.files, 0);
  // The missing directory does not become a root. It shows up in the plan's failed counts, so
  // indexes into roots need not match indexes into request.dirs.
  ASSERT_EQ(plan.roots.size(), 2u);
  EXPECT_EQ(plan.roots[0].totals.files, 3);
  EXPECT_EQ(plan.roots[0].totals.folders, 1);
  EXPECT_EQ(plan.roots[1].totals.files, 1);
  EXPECT_EQ(plan.roots[1].totals.folders, 1);
  std::map<std::string, long long> byRule;
  // Packs both counts into one number, files in the hundreds and folders in the units, which works
  // while a rule has fewer than 100 folders. Three files for *.obj give 300, one folder for Debug
  // gives 1. Debug and debug are separate rules.
  for (const PlanRule& r : plan.rules)
    byRule[Utf16ToUtf8(r.name)] = r.totals.files * 100 + r.totals.folders;
  EXPECT_EQ(byRule, (std::map<std::string, long long>{
                        {"*.obj", 300}, {"*.pdb", 100}, {"Debug", 1}, {"debug", 1}}));
  EXPECT_EQ(plan.totals.bytes, bytes);

  RecordingSink runSink(dir.path());
  run.RunPlan(plan, request, runSink);
  EXPECT_EQ(test::ListTree(dir.path()),
            (std::vector<std::string>{"P/", "P/b.cpp", "Q/", "Q/Release/", "Q/Release/keep.txt"}));
  const CleanStats& s = run.Stats();
  EXPECT_EQ(s.files, plan.totals.files);
  // The run counts the missing directory as a failed folder again: 2 planned + 1 failed = 3. With
  // 4 files the total is 7, of which 6 succeeded.
  EXPECT_EQ(s.folders, plan.totals.folders + plan.failed.folders);
  EXPECT_EQ(s.bytes, plan.totals.bytes);
  EXPECT_EQ(s.failed, 1);
  EXPECT_EQ(s.skipped, 0);
  EXPECT_EQ(runSink.rows.back(),
            "共删除文件和目录：7 个， 文件夹：3 个、文件：4 个；成功：6 个、失败：1 个；");
}

// Whatever changed between the preview and the run stays, each with a row that says so; what
// appeared meanwhile was never shown, so it stays too.
TEST_F(CleanRunTest, planLeavesWhatChangedSinceThePreview) {
  test::TempDir outside;
  test::MakeTree(outside.path(), {"o.obj", "Debug/"});
  test::MakeTree(dir.path(), {"P/gone.obj", "P/replaced.obj", "P/same.obj", "P/Debug/x.obj",
                              "P/sub/s.obj", "P/sub/Debug/", "Q/q.obj"});
  CleanRequest request = Permanent();
  request.dirs = {dir / "P", dir / "Q"};
  CleanPlan plan;
  plan = run.Preview(request, sink);
  // Four files in P and its folders are planned along with Debug, the empty sub/Debug and q.obj:
  // gone, replaced, same, x, Debug, s, sub/Debug and q make 8.
  ASSERT_EQ(plan.entries.size(), 8u);

  fs::remove(dir / "P/gone.obj");
  fs::remove(dir / "P/replaced.obj");
  // replaced.obj has its old name but is another file, which the recorded identity tells apart
  // even if the inode number is used again, since the change time differs. keep.txt prevents Debug
  // from being removed after x.obj has gone.
  test::MakeTree(dir.path(), {"P/replaced.obj", "P/new.obj", "P/Debug/keep.txt"});
  fs::rename(dir / "P/sub", dir / "P/sub.real");
  // The outside tree has a Debug folder too, so the planned path P/sub/Debug still leads to
  // something of the right name. Going by the path alone would remove the wrong folder.
  fs::create_directory_symlink(outside.path(), dir / "P/sub");
  fs::rename(dir / "Q", dir / "Q.real");
  fs::create_directory_symlink(outside.path(), dir / "Q");

  RecordingSink runSink(dir.path());
  run.RunPlan(plan, request, runSink);
  std::vector<std::string> rows(runSink.rows.begin(), runSink.rows.end() - 2);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"P/Debug/x.obj|文件|成功", "P/Debug/|文件夹|跳过",
                                            "P/gone.obj|文件|跳过", "P/replaced.obj|文件|跳过",
                                            "P/same.obj|文件|成功", "P/sub/Debug/|文件夹|跳过",
                                            "P/sub/s.obj|文件|跳过", "Q/|文件夹|失败"}));
  EXPECT_EQ(test::ListTree(outside.path()), (std::vector<std::string>{"Debug/", "o.obj"}));
  EXPECT_TRUE(fs::exists(dir / "P/new.obj"));
  EXPECT_TRUE(fs::exists(dir / "P/replaced.obj"));
  EXPECT_TRUE(fs::exists(dir / "P/sub.real/s.obj"));
  EXPECT_TRUE(fs::exists(dir / "Q.real/q.obj"));
  // The 8 rows split into 5 skipped, 2 succeeded and 1 failed. A listed directory that has been
  // replaced fails as a whole, so q.obj gets no row of its own.
  EXPECT_EQ(run.Stats().skipped, 5);
  EXPECT_EQ(run.Stats().succeeded, 2);
  for (const LogRow& row : runSink.full) {
    if (row.outcome == kOutcomeSkipped || row.outcome == kOutcomeFailed) {
      EXPECT_FALSE(test::EnglishReason(row.reason).empty()) << row.path;
    }
  }
}

// The listed directory itself goes when the plan empties it, and only if it is still the one
// the preview saw.
TEST_F(CleanRunTest, planRemovesAnEmptiedListedFolderOnlyIfItIsTheSame) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "same");
    test::MakeTree(dir.path(), {"Debug/x.obj"});
    CleanRequest request = Permanent();
    request.dirs = {dir / "Debug/"};
    CleanPlan plan;
    plan = run.Preview(request, sink);
    ASSERT_EQ(plan.entries.size(), 2u);
    if (replaced) {
      // Moved away (so the new folder cannot reuse its inode) and another made in its place.
      fs::rename(dir / "Debug", dir / "Debug.old");
      test::MakeTree(dir.path(), {"Debug/x.obj"});
    }
    RecordingSink runSink(dir.path());
    run.RunPlan(plan, request, runSink);
    EXPECT_EQ(fs::exists(dir / "Debug/x.obj"), replaced);
    EXPECT_EQ(fs::exists(dir / "Debug.old/x.obj"), replaced);
    // With the folder replaced, one failed row stands for the whole listing and x.obj is not even
    // tried. Otherwise the file goes first and the folder after it.
    EXPECT_EQ(runSink.rows.at(0), replaced ? "Debug/|文件夹|失败" : "Debug/x.obj|文件|成功");
    // Both folders are cleared for the next round. remove_all does not complain about a path that
    // does not exist, which is the case for one or both of them in the first round.
    fs::remove_all(dir / "Debug");
    fs::remove_all(dir / "Debug.old");
  }
  // Listed relative to where the program runs.
  test::MakeTree(dir.path(), {"Debug/x.obj"});
  const fs::path cwd = fs::current_path();
  fs::current_path(dir.path());
  // Preview and run both take place while the working directory is the temporary one, so the
  // relative name means the same folder to both.
  CleanRequest request = Permanent();
  request.dirs = {"Debug"};
  CleanPlan plan;
  plan = run.Preview(request, sink);
  run.RunPlan(plan, request, sink);
  fs::current_path(cwd);
  EXPECT_FALSE(fs::exists(dir / "Debug"));
  EXPECT_EQ(run.Stats().succeeded, 2);
}

TEST_F(CleanRunTest, planIntoTheTrashCanBeUndone) {
  test::MakeTree(dir.path(), {"P/a.obj", "P/Debug/x.obj"});
  // The history lives in a directory of its own, so it does not appear in the listings of the
  // cleaned tree.
  test::TempDir data;
  CleanRequest request = Permanent();
  request.mode = DeleteMode::kTrash;
  request.dirs = {dir / "P"};
  request.historyPath = data / "history.sqlite3";
  CleanPlan plan;
  plan = run.Preview(request, sink);
  EXPECT_EQ(plan.mode, DeleteMode::kTrash);
  RecordingSink runSink(dir.path());
  run.RunPlan(plan, request, runSink);
  EXPECT_EQ(test::ListTree(dir.path()), std::vector<std::string>{"P/"});
  ASSERT_NE(run.HistoryRunId(), 0);
  // Opens the same file the run has written to. The id from HistoryRunId() then selects the run,
  // which is why a zero id ends the test beforehand.
  auto history = TrashHistory::Open(request.historyPath);
  ASSERT_TRUE(history.ok()) << history.status().message();
  UndoStats undone;
  auto bin = OpenTrashBin(test::SystemFileSystem());
  ASSERT_TRUE(bin.ok()) << bin.status().message();
  ASSERT_TRUE(UndoRun(*history.value(), *bin.value(), run.HistoryRunId(), runSink, &undone,
                      test::SystemFileSystem())
                  .ok());
  // Two files are restored. The folder Debug exists again below as the place of x.obj, but is not
  // included in this number.
  EXPECT_EQ(undone.restored, 2);
  EXPECT_EQ(test::ListTree(dir.path()),
            (std::vector<std::string>{"P/", "P/Debug/", "P/Debug/x.obj", "P/a.obj"}));
}

}  // namespace
}  // namespace tamsor
