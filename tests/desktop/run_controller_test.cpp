// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/run_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/text.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

// The desktop program's jobs driven as a window would, with no toolkit: start, take the rows
// on a "timer", stop, preview then run, undo.
class RunControllerTest : public ::testing::Test {
 protected:
  // Takes batches until the job has finished (a job here ends within seconds; the bound only
  // keeps a broken one from hanging the suite).
  std::vector<QueuedRow> Finish(RunController& c) {
    std::vector<QueuedRow> rows;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
      RowQueue::Batch b = c.Take(7);  // small batches: rows arrive over several ticks
      for (QueuedRow& r : b.rows) rows.push_back(std::move(r));
      if (b.finished) return rows;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the job never finished";
    return rows;
  }
  static std::vector<std::string> Entries(const std::vector<QueuedRow>& rows) {
    std::vector<std::string> out;
    for (const QueuedRow& r : rows) {
      if (r.kind == QueuedRow::Kind::kEntry) out.push_back(Utf16ToUtf8(r.text));
    }
    return out;
  }
  CleanRequest Request(DeleteMode mode) const {
    CleanRequest r;
    r.dirs = {dir / "P"};
    r.mode = mode;
    return r;
  }

  test::ScopedConfigHome m_config;
  test::TempDir dir;
  test::TempDir data;
  const std::string history = data / "history.sqlite3";
};

TEST_F(RunControllerTest, previewThenRunThenUndo) {
  test::MakeTree(dir.path(), {"P/a.obj", "P/b.cpp", "P/Debug/x.obj"});
  const std::vector<std::string> before = test::ListTree(dir.path());
  RunController c(test::SystemFileSystem(), history);
  ASSERT_TRUE(c.StartPreview(Request(DeleteMode::kTrash)));
  EXPECT_TRUE(c.Busy());
  EXPECT_FALSE(c.StartScan(Request(DeleteMode::kTrash))) << "one job at a time";
  const std::vector<QueuedRow> previewed = Finish(c);
  EXPECT_TRUE(previewed.empty()) << "a preview queues only what went wrong";
  EXPECT_FALSE(c.Busy());
  ASSERT_NE(c.plan(), nullptr);
  EXPECT_EQ(c.plan()->totals.files, 2);
  EXPECT_EQ(test::ListTree(dir.path()), before);

  ASSERT_TRUE(c.StartPlanRun());
  const std::vector<QueuedRow> ran = Finish(c);
  EXPECT_EQ(Entries(ran).size(), 3u);
  ASSERT_GE(ran.size(), 2u);
  EXPECT_EQ(ran.back().kind, QueuedRow::Kind::kSummary);
  EXPECT_EQ(ran[ran.size() - 2].kind, QueuedRow::Kind::kBlank);
  EXPECT_EQ(c.stats().succeeded, 3);
  EXPECT_EQ(test::ListTree(dir.path()), (std::vector<std::string>{"P/", "P/b.cpp"}));
  ASSERT_NE(c.historyRunId(), 0);

  ASSERT_TRUE(c.StartUndo(c.historyRunId()));
  // The two files come back; the emptied Debug folder is made again for them.
  const std::vector<QueuedRow> undone = Finish(c);
  EXPECT_EQ(Entries(undone).size(), 2u);
  EXPECT_TRUE(c.undoStatus().ok());
  EXPECT_EQ(c.undoStats().restored, 2);
  EXPECT_EQ(test::ListTree(dir.path()), before);
  EXPECT_EQ(c.progress().done, 2);
  EXPECT_EQ(c.progress().total, 2);

  EXPECT_TRUE(c.StartUndo(999));
  Finish(c);
  EXPECT_EQ(c.undoStatus().errnum(), ENOENT);
}

// A stop asked for in the middle ends the job with its summary; what was not reached stays.
TEST_F(RunControllerTest, stopEndsTheJobWithItsSummary) {
  std::vector<std::string> tree;
  for (int i = 0; i < 50; ++i) tree.push_back("P/f" + std::to_string(i) + ".obj");
  test::MakeTree(dir.path(), tree);
  test::FaultyFileSystem faulty;
  RunController c(faulty, history);
  // The stop comes from the window's thread in the program; here, at a known moment.
  faulty.BeforeUnlink("f10.obj", [&c] { c.Stop(); });
  CleanRequest r = Request(DeleteMode::kPermanent);
  r.jobs = 1;
  ASSERT_TRUE(c.StartScan(r));
  const std::vector<QueuedRow> rows = Finish(c);
  EXPECT_TRUE(c.stopped());
  EXPECT_EQ(rows.back().kind, QueuedRow::Kind::kSummary);
  EXPECT_LT(c.stats().succeeded, 50);
  EXPECT_EQ(test::ListTree(dir / "P").size(), 50u - static_cast<std::size_t>(c.stats().succeeded));
  // The next job is not stopped by the last one's stop.
  ASSERT_TRUE(c.StartScan(r));
  Finish(c);
  EXPECT_FALSE(c.stopped());
  EXPECT_TRUE(test::ListTree(dir / "P").empty());
}

// A scheme that cannot be used deletes nothing and says why; the next job starts as usual.
TEST_F(RunControllerTest, unusableSchemeIsAWarningAndNothingGoes) {
  test::MakeTree(dir.path(), {"P/a.obj"});
  RunController c(test::SystemFileSystem(), history);
  CleanRequest r = Request(DeleteMode::kPermanent);
  r.scheme = dir / "missing.xml";
  ASSERT_TRUE(c.StartScan(r));
  const std::vector<QueuedRow> rows = Finish(c);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().kind, QueuedRow::Kind::kWarning);
  EXPECT_EQ(rows.front().warning.code, ReasonCode::kSchemeUnusable);
  EXPECT_EQ(c.schemeProblem().code, ReasonCode::kSchemeUnusable);
  EXPECT_TRUE(fs::exists(dir / "P/a.obj"));
  ASSERT_TRUE(c.StartScan(Request(DeleteMode::kPermanent)));
  Finish(c);
  EXPECT_FALSE(fs::exists(dir / "P/a.obj"));
  EXPECT_TRUE(c.schemeProblem().empty());
}

}  // namespace
}  // namespace tamsor
