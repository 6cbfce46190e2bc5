// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/file_ops.h"
#include "platform/task_pool.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

// The count on this thread, checked against the count of threads side by side.
long long Count(const std::string& dir) {
  // The two null arguments leave out the running total and the stop flag, which a later test
  // covers.
  const long long alone = CountEntries(dir, nullptr, nullptr, test::SystemFileSystem());
  TaskPool pool(3);
  // A mismatch is reported here with the directory's path, while the caller checks the returned
  // number against what it expects.
  EXPECT_EQ(CountEntries(dir, nullptr, nullptr, test::SystemFileSystem(), &pool), alone) << dir;
  return alone;
}

// The seven are a, b, sub, its three files and the link itself. The three files behind the link
// would make it ten. The directory asked about is not counted, and a file, a link or a missing
// path as the starting point gives 0.
TEST(CountEntries, countsFilesAndFoldersAtEveryDepthNeverFollowingLinks) {
  test::TempDir dir;
  test::TempDir outside;
  test::MakeTree(outside.path(), {"a", "b", "c"});
  test::MakeTree(dir.path(), {"a", "b", "sub/1", "sub/2", "sub/3", "link -> " + outside.path()});
  EXPECT_EQ(Count(dir.path()), 7);
  EXPECT_EQ(Count(dir / "a"), 0);
  EXPECT_EQ(Count(dir / "link"), 0);
  EXPECT_EQ(Count(dir / "missing"), 0);
}

TEST(CountEntries, oddNamesAreCounted) {
  test::TempDir dir;
  const std::vector<std::string> names = {
      "new\nline", std::string("bad\xFF\xFEutf8"), "-rf", std::string(255, 'n'), " space ", "*"};
  // Each name makes three entries: a file, a folder and the file x in it, so six names give 18.
  // Cutting to 200 bytes keeps "dir-" plus the 255-byte name within the usual limit for one name.
  for (const std::string& n : names)
    test::MakeTree(dir.path(), {"t/" + n, "t/dir-" + n.substr(0, 200) + "/x"});
  EXPECT_EQ(Count(dir / "t"), static_cast<long long>(names.size()) * 3);
}

TEST(CountEntries, addsAsItGoesAndStopsWhenAsked) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"a", "b", "sub/c"});
  // Starts at 10 to show that the count is added to what is there: 10 + 4 = 14, then 18 after the
  // second run. The return value stays 4, for this run alone.
  std::atomic<long long> counted{10};
  EXPECT_EQ(CountEntries(dir.path(), &counted, nullptr, test::SystemFileSystem()), 4);
  EXPECT_EQ(counted.load(), 14);
  TaskPool pool(2);
  EXPECT_EQ(CountEntries(dir.path(), &counted, nullptr, test::SystemFileSystem(), &pool), 4);
  EXPECT_EQ(counted.load(), 18);
  // Already set before the call, so neither way of counting may report a single entry.
  const std::atomic<bool> stop{true};
  EXPECT_EQ(CountEntries(dir.path(), &counted, &stop, test::SystemFileSystem()), 0);
  EXPECT_EQ(CountEntries(dir.path(), &counted, &stop, test::SystemFileSystem(), &pool), 0);
}

// 2,000 levels of 40-character names (a path of about 82,000 bytes) with 256 open files.
TEST(CountEntries, deepTreeIsCountedWithFewOpenFiles) {
  constexpr int kDepth = 2000;
  test::TempDir dir;
  // Each level adds 41 bytes, the name and its slash, so the full path is far beyond what one
  // system call accepts and the count has to work from open folders.
  test::MakeDeepChain(dir.path(), std::string(40, 'L'), kDepth, "", "bottom.obj");
  long long count = 0;
  {
    // The block keeps the low limit to the count itself, so building the tree and removing it are
    // not held to 256 files.
    test::FileLimit limit(256);
    count = Count(dir.path());
  }
  // The 2,000 folders and bottom.obj at the end make 2,001.
  EXPECT_EQ(count, kDepth + 1);
}

}  // namespace
}  // namespace tamsor
