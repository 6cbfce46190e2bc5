// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The history of runs on Windows: a journal file shared by processes, cut short by crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/trash_history.h"
#include "tests/windows/win_test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

// Checks the run history through several TrashHistory handles on one journal file, so what one
// handle writes must be visible to the others by way of the file. A run is begun, given entries
// under the id that BeginRun hands back, and finished; later reads and marks go by run and entry
// ids. The last test appends to the file by hand to imitate a write that broke off.
class WinHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / fs::path(u8"tamsor history 测试");
    fs::remove_all(dir);
    // Nothing here creates "sub", so Open has to make the missing folders itself.
    path = test::Utf8(dir / "sub" / "history.txt");
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<TrashHistory> Open() {
    auto h = TrashHistory::Open(path);
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(h.ok()) << h.status().message();
    return std::move(h).value();
  }

  fs::path dir;
  std::string path;
};

TEST_F(WinHistory, runsAndEntriesRoundTripThroughTheFileWhateverTheirPaths) {
  auto a = Open();  // its folders are made
  auto b = Open();  // a second writer on the same file, as another process would be
  ASSERT_TRUE(a && b);
  long long first = 0, second = 0, empty = 0;
  ASSERT_TRUE(a->BeginRun({"C:\\proj one", "D:\\项目"}, 1000, "tag1", &first).ok());
  ASSERT_TRUE(b->BeginRun({"E:\\x"}, 2000, "tag2", &second).ok());
  ASSERT_TRUE(b->BeginRun({"E:\\y"}, 3000, "tag3", &empty).ok());
  EXPECT_NE(first, second);
  // Holds a tab and a newline, the characters that part fields and end lines in the journal, plus
  // a doubled backslash; all must come back unchanged.
  const std::string odd = "C:\\a\tb\\new\nline\\\\x.obj";
  ASSERT_TRUE(a->AddEntries(first, {{odd, "", ""}, {"C:\\proj one\\b.obj", "", ""}}).ok());
  ASSERT_TRUE(b->AddEntries(second, {{"E:\\x\\c.obj", "", ""}}).ok());
  // A second batch for the same run adds to the first: 2 + 1 gives the 3 entries expected below.
  ASSERT_TRUE(a->AddEntries(first, {{"C:\\proj one\\d.obj", "", ""}}).ok());
  ASSERT_TRUE(a->FinishRun(first).ok());
  ASSERT_TRUE(b->FinishRun(empty).ok());  // moved nothing: forgotten

  auto reader = Open();
  std::vector<HistoryRun> runs;
  ASSERT_TRUE(reader->Runs(&runs).ok());
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].id, second);  // newest first
  // Never finished, yet still listed, because it has an entry; the finished run without entries is
  // the one missing from the three begun.
  EXPECT_FALSE(runs[0].finished);
  EXPECT_EQ(runs[1].dirs, (std::vector<std::string>{"C:\\proj one", "D:\\项目"}));
  EXPECT_EQ(runs[1].tag, "tag1");
  EXPECT_EQ(runs[1].started, 1000);
  EXPECT_TRUE(runs[1].finished);
  EXPECT_EQ(runs[1].entries, 3);

  std::vector<HistoryEntry> entries;
  ASSERT_TRUE(reader->Entries(first, &entries).ok());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].entry.originalPath, odd);
  // These two came from separate AddEntries calls, so ids must not restart with each batch.
  EXPECT_NE(entries[0].id, entries[2].id);
  ASSERT_TRUE(reader->MarkEntries({entries[1].id}, EntryState::kRestored).ok());
  HistoryRun run;
  bool found = false;
  // The mark was made through reader and is looked up through a, so a must not answer from what it
  // knew earlier.
  ASSERT_TRUE(a->Run(first, &run, &found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(run.restored, 1);
  // An unknown run is no error: the call succeeds and only found tells.
  ASSERT_TRUE(a->Run(empty, &run, &found).ok());
  EXPECT_FALSE(found);
}

TEST_F(WinHistory, aLineCutShortByACrashIsNotRead) {
  auto h = Open();
  ASSERT_TRUE(h);
  long long id = 0;
  ASSERT_TRUE(h->BeginRun({"C:\\p"}, 1, "t", &id).ok());
  ASSERT_TRUE(h->AddEntries(id, {{"C:\\p\\a.obj", "", ""}}).ok());
  {
    // The inner block closes the stream, which flushes the partial line to disk before Entries
    // reads; h stays open meanwhile.
    std::ofstream out(test::FromUtf8(path), std::ios::app);
    out << "entry\t" << id << "\t99\tC:\\p\\half";  // no newline: the write never ended
  }
  std::vector<HistoryEntry> entries;
  ASSERT_TRUE(h->Entries(id, &entries).ok());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].entry.originalPath, "C:\\p\\a.obj");
}

}  // namespace
}  // namespace tamsor
