// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dir_walk.h"
#include "platform/file_system.h"
#include "platform/task_pool.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

// Records the walk as lines "file PATH", "enter PATH", "leave PATH", "error PATH".
class Recorder : public DirWalkVisitor {
 public:
  explicit Recorder(std::string root) : m_root(std::move(root)) {}
  void OnFile(const WalkEntry& e) override { Add("file", e); }
  bool OnEnter(const WalkEntry& e) override {
    Add("enter", e);
    return true;
  }
  void OnLeave(const WalkEntry& e) override { Add("leave", e); }
  void OnError(const std::string& path, int err) override {
    events.push_back("error " + Relative(path));
    errors.push_back(err);
  }
  std::vector<std::string> events;
  std::vector<int> errors;

 protected:
  void Add(const char* what, const WalkEntry& e) {
    EXPECT_GE(e.dirfd, 0);
    events.push_back(std::string(what) + " " + Relative(JoinPath(e.dirPath, e.name)));
  }
  std::string Relative(const std::string& path) const {
    return path.size() > m_root.size() ? path.substr(m_root.size() + 1) : ".";
  }
  std::string m_root;
};

std::size_t IndexOf(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<std::size_t>(std::find(v.begin(), v.end(), s) - v.begin());
}

int OpenFdCount() {
  int n = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++n;
  }
  return n;
}

using test::FileLimit;

TEST(DirWalk, visitsEachEntryOnceWithDirectoriesLeftAfterTheirContents) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"a.obj", "b.cpp", "Debug/x.obj", "Debug/sub/y.pdb", ".hidden",
                              "empty/", "link -> Debug"});
  Recorder rec(dir.path());
  EXPECT_TRUE(WalkDirectory(dir.path(), rec, true, test::SystemFileSystem()).ok());
  std::vector<std::string> sorted = rec.events;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{
                        "enter Debug", "enter Debug/sub", "enter empty", "file .hidden",
                        "file Debug/sub/y.pdb", "file Debug/x.obj", "file a.obj", "file b.cpp",
                        "file link", "leave .", "leave Debug", "leave Debug/sub", "leave empty"}));
  const auto& e = rec.events;
  EXPECT_LT(IndexOf(e, "enter Debug"), IndexOf(e, "file Debug/x.obj"));
  EXPECT_LT(IndexOf(e, "file Debug/x.obj"), IndexOf(e, "leave Debug"));
  EXPECT_LT(IndexOf(e, "leave Debug/sub"), IndexOf(e, "leave Debug"));
  EXPECT_EQ(e.back(), "leave .");
}

TEST(DirWalk, rootMustBeARealDirectory) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"d/f", "file", "link -> d"});
  Recorder rec(dir.path());
  EXPECT_EQ(WalkDirectory(dir / "link", rec, true, test::SystemFileSystem()).errnum(), ENOTDIR);
  EXPECT_EQ(WalkDirectory(dir / "file", rec, true, test::SystemFileSystem()).errnum(), ENOTDIR);
  EXPECT_EQ(WalkDirectory(dir / "missing", rec, true, test::SystemFileSystem()).errnum(), ENOENT);
  EXPECT_TRUE(rec.events.empty());
  EXPECT_TRUE(WalkDirectory(dir / "d/", rec, false, test::SystemFileSystem()).ok());
  EXPECT_EQ(rec.events, (std::vector<std::string>{"file d/f"}));
}

TEST(DirWalk, deepTreesKeepFewDirectoriesOpenAndMissNothing) {
  constexpr int kDepth = 120;
  test::TempDir dir;
  std::string rel;
  std::vector<std::string> files;
  for (int i = 0; i < kDepth; ++i) {
    rel += (i ? "/d" : "d") + std::to_string(i);
    test::MakeTree(dir.path(), {rel + "/f" + std::to_string(i), rel + "/g" + std::to_string(i)});
    files.push_back("file " + rel + "/f" + std::to_string(i));
    files.push_back("file " + rel + "/g" + std::to_string(i));
  }
  const int fdsBefore = OpenFdCount();
  int maxOpen = 0;
  class Watcher : public Recorder {
   public:
    using Recorder::Recorder;
    void OnFile(const WalkEntry& e) override {
      Recorder::OnFile(e);
      *maxOpen = std::max(*maxOpen, OpenFdCount());
    }
    int* maxOpen = nullptr;
  };
  FileLimit limit(32);
  ASSERT_EQ(DirWalkOpenLimit(), 8);
  Watcher rec(dir.path());
  rec.maxOpen = &maxOpen;
  EXPECT_TRUE(WalkDirectory(dir.path(), rec, false, test::SystemFileSystem()).ok());
  std::vector<std::string> seen;
  for (const std::string& ev : rec.events) {
    if (ev.rfind("file ", 0) == 0) seen.push_back(ev);
  }
  std::sort(seen.begin(), seen.end());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(seen, files);
  EXPECT_EQ(std::count_if(rec.events.begin(), rec.events.end(),
                          [](const std::string& s) { return s.rfind("leave", 0) == 0; }),
            kDepth);
  EXPECT_LE(maxOpen, fdsBefore + 8 + 2);
  EXPECT_EQ(OpenFdCount(), fdsBefore);
}

TEST(DirWalk, unreadableDirectoriesAreReportedAndTheWalkGoesOn) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"locked/a", "big/1", "big/2", "big/3", "big/4", "ok/b"});
  test::FaultyFileSystem faulty;
  faulty.FailOpen("locked", EACCES);
  faulty.FailReadDirAfter("big", 2, EIO);
  Recorder rec(dir.path());
  EXPECT_FALSE(WalkDirectory(dir.path(), rec, false, faulty).ok());
  const auto& e = rec.events;
  EXPECT_LT(IndexOf(e, "error locked"), e.size());
  EXPECT_LT(IndexOf(e, "leave locked"), e.size());  // still left, as an empty directory
  EXPECT_EQ(IndexOf(e, "file locked/a"), e.size());
  EXPECT_LT(IndexOf(e, "error big"), e.size());
  EXPECT_EQ(std::count_if(e.begin(), e.end(),
                          [](const std::string& s) { return s.rfind("file big/", 0) == 0; }),
            2);
  EXPECT_LT(IndexOf(e, "file ok/b"), e.size());
  EXPECT_EQ(std::count(rec.errors.begin(), rec.errors.end(), EACCES), 1);
  EXPECT_EQ(std::count(rec.errors.begin(), rec.errors.end(), EIO), 1);
}

// A directory swapped for a link to somewhere else just before it is opened is not entered.
TEST(DirWalk, directoryReplacedByALinkIsNeverFollowed) {
  test::TempDir dir;
  test::TempDir outside;
  test::MakeTree(dir.path(), {"sub/x.obj"});
  test::MakeTree(outside.path(), {"canary.obj"});
  test::FaultyFileSystem faulty;
  faulty.BeforeOpen("sub", [&] {
    fs::rename(dir / "sub", dir / "sub.old");
    fs::create_symlink(outside.path(), dir / "sub");
  });
  Recorder rec(dir.path());
  WalkDirectory(dir.path(), rec, false, faulty);
  for (const std::string& ev : rec.events) EXPECT_EQ(ev.find("canary"), std::string::npos) << ev;
  EXPECT_LT(IndexOf(rec.events, "error sub"), rec.events.size());
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_TRUE(rec.errors[0] == ELOOP || rec.errors[0] == ENOTDIR) << rec.errors[0];
  EXPECT_TRUE(fs::exists(outside / "canary.obj"));
}

// Deleting visitor: removes every file it meets.
class Deleter : public Recorder {
 public:
  using Recorder::Recorder;
  void OnFile(const WalkEntry& e) override {
    Recorder::OnFile(e);
    unlinkat(e.dirfd, e.name, 0);
  }
};

// Coming back up to a directory that was closed to save handles, the walk must find the very
// directory it left; one moved elsewhere meanwhile ends the walk instead of leading it there.
TEST(DirWalk, closedAncestorMovedAwayEndsTheWalk) {
  test::TempDir dir;
  test::TempDir elsewhere;
  std::string rel = "d0";
  for (int i = 1; i < 12; ++i) rel += "/d" + std::to_string(i);
  test::MakeTree(dir.path(), {rel + "/deep.obj"});
  test::MakeTree(elsewhere.path(), {"keep.obj"});
  test::FaultyFileSystem faulty;
  faulty.BeforeOpen("d10", [&] { fs::rename(dir / "d0/d1/d2/d3", elsewhere / "d3"); });
  FileLimit limit(16);  // four open directories
  Deleter rec(dir.path());
  EXPECT_EQ(WalkDirectory(dir.path(), rec, false, faulty).errnum(), ESTALE);
  EXPECT_TRUE(fs::exists(elsewhere / "keep.obj"));
  for (const std::string& ev : rec.events) EXPECT_EQ(ev.find("keep"), std::string::npos) << ev;
  EXPECT_EQ(rec.events.back(), "error d0/d1/d2");
  EXPECT_EQ(IndexOf(rec.events, "leave d0/d1/d2/d3"), rec.events.size());
  // What was open already was walked to its end.
  EXPECT_FALSE(fs::exists(elsewhere / "d3/d4/d5/d6/d7/d8/d9/d10/d11/deep.obj"));
}

TEST(DirWalk, stopRequestEndsTheWalk) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"a", "b", "c", "d/e"});
  class Stopper : public Recorder {
   public:
    using Recorder::Recorder;
    bool ShouldStop() override { return events.size() >= 2; }
  } rec(dir.path());
  WalkDirectory(dir.path(), rec, true, test::SystemFileSystem());
  EXPECT_EQ(rec.events.size(), 2u);
}

// Asks each folder, before going in, whether it holds "marker" (noting those that do) and
// "nothing"; notes the most files open at once.
class Asker : public Recorder {
 public:
  using Recorder::Recorder;
  bool OnEnter(const WalkEntry& e) override {
    EXPECT_NE(e.contents, nullptr);
    const bool holds = e.contents->Holds("marker");
    EXPECT_FALSE(e.contents->Holds("nothing"));
    if (holds) held.push_back(Relative(JoinPath(e.dirPath, e.name)));
    *maxOpen = std::max(*maxOpen, OpenFdCount());
    return Recorder::OnEnter(e);
  }
  std::vector<std::string> held;
  int* maxOpen = nullptr;
};

// Asking what a folder holds answers from its listing where the listing fits in one read and
// by looking the name up where it does not, and changes nothing in the walk: the same events,
// the same errors, no more directories open than the limit. Nor do listings read ahead on
// other threads (as on a share), through a deep chain that closes and reopens folders.
TEST(DirWalk, askingWhatAFolderHoldsChangesNothingInTheWalk) {
  test::TempDir dir;
  // "other" holds the name in other letter case: what the folder itself says decides.
  test::MakeTree(dir.path(),
                 {"small/marker", "small/x", "empty/", "locked/marker", "plain/y", "other/MARKER"});
  std::vector<std::string> wide = {"wide/marker"};
  for (int i = 0; i < 3000; ++i) wide.push_back("wide/entry_with_a_long_name_" + std::to_string(i));
  test::MakeTree(dir.path(), wide);
  test::MakeDeepChain(dir.path(), "d", 40, "marker", "");
  // Names looked up inside a folder, rather than found in its listing.
  class LookupCounter : public FileSystemWrapper {
   public:
    using FileSystemWrapper::FileSystemWrapper;
    Status StatAt(int dirfd, const char* name, FileStat* st) override {
      if (std::string_view(name).find('/') != std::string_view::npos) looked.emplace_back(name);
      return FileSystemWrapper::StatAt(dirfd, name, st);
    }
    std::vector<std::string> looked;
  };
  FileLimit limit(32);
  const int fdsBefore = OpenFdCount();
  int maxOpen = 0;
  test::FaultyFileSystem plainFs, faulty;
  plainFs.FailOpen("locked", EACCES);
  faulty.FailOpen("locked", EACCES);
  LookupCounter askedFs(faulty);
  Recorder plain(dir.path());
  Asker asked(dir.path());
  asked.maxOpen = &maxOpen;
  EXPECT_FALSE(WalkDirectory(dir.path(), plain, false, plainFs).ok());
  EXPECT_FALSE(WalkDirectory(dir.path(), asked, false, askedFs).ok());
  EXPECT_EQ(asked.events, plain.events);
  EXPECT_EQ(asked.errors, std::vector<int>{EACCES});
  std::sort(askedFs.looked.begin(), askedFs.looked.end());
  EXPECT_EQ(askedFs.looked,
            (std::vector<std::string>{"locked/marker", "locked/nothing", "other/marker",
                                      "wide/marker", "wide/nothing"}));
  std::sort(asked.held.begin(), asked.held.end());
  std::vector<std::string> expected = {"locked", "small", "wide"};
  for (std::string rel = "d"; expected.size() < 3 + 40; rel += "/d") expected.push_back(rel);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(asked.held, expected);
  EXPECT_LE(maxOpen, fdsBefore + 8 + 2);
  EXPECT_EQ(OpenFdCount(), fdsBefore);

  test::FaultyFileSystem aheadFs;
  aheadFs.FailOpen("locked", EACCES);
  Asker ahead(dir.path());
  int maxOpenAhead = 0;
  ahead.maxOpen = &maxOpenAhead;
  {
    TaskPool readers(3);
    EXPECT_FALSE(WalkDirectory(dir.path(), ahead, false, aheadFs, &readers).ok());
  }
  EXPECT_EQ(ahead.events, plain.events);
  EXPECT_EQ(ahead.errors, std::vector<int>{EACCES});
  std::sort(ahead.held.begin(), ahead.held.end());
  EXPECT_EQ(ahead.held, expected);
  // Beyond the walk's own: a listing open for each read ahead (3 threads, 2 each), and the
  // folder each read is in, which may have been closed for the walk meanwhile.
  EXPECT_LE(maxOpenAhead, fdsBefore + 8 + 2 + 6 + 6);
  EXPECT_EQ(OpenFdCount(), fdsBefore);
}

// A walk leaves the folders' access times as they were: the tree is often about to go, and
// stamping them is a journal write per folder. Skipped where listing stamps nothing anyway.
TEST(DirWalk, foldersKeepTheirAccessTimes) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"a/b/c.obj", "d/e.pch"});
  const std::vector<std::string> folders = {dir.path() + "/a", dir.path() + "/a/b",
                                            dir.path() + "/d"};
  const timespec old[2] = {{1000000000, 0}, {UTIME_OMIT, UTIME_OMIT}};
  const auto stampOld = [&] {
    for (const std::string& f : folders) ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), old, 0), 0);
  };
  const auto accessed = [](const std::string& f) {
    struct stat st {};
    EXPECT_EQ(stat(f.c_str(), &st), 0);
    return st.st_atim.tv_sec;
  };
  stampOld();
  int listed = 0;
  for (const auto& entry : fs::directory_iterator(folders[0])) listed += entry.exists() ? 1 : 0;
  ASSERT_EQ(listed, 1);
  if (accessed(folders[0]) == old[0].tv_sec) GTEST_SKIP() << "listing stamps no access time here";

  stampOld();
  Recorder rec(dir.path());
  ASSERT_TRUE(WalkDirectory(dir.path(), rec, true, test::SystemFileSystem()).ok());
  EXPECT_EQ(rec.events.size(), 9u);
  for (const std::string& f : folders) EXPECT_EQ(accessed(f), old[0].tv_sec) << f;
}

// Listing a folder while it is being read (a guard looks beside an entry the walk is at)
// leaves the reader's place alone, in a folder too large to be read in one call.
TEST(DirWalk, listingAFolderBeingReadMovesNoReader) {
  test::TempDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) names.push_back("entry_with_a_long_name_" + std::to_string(i));
  test::MakeTree(dir.path(), names);
  FileSystem& real = test::SystemFileSystem();
  Handle folder;
  ASSERT_TRUE(real.OpenDirectoryAt(AT_FDCWD, dir.path().c_str(), &folder).ok());
  const int fd = folder.get();
  const std::unique_ptr<DirStream> stream = real.OpenDirStream(std::move(folder));
  std::vector<std::string> read;
  DirEntry d;
  while (real.ReadDir(*stream, &d).ok() && d.name) {
    if (IsDotOrDotDot(d.name)) continue;
    read.emplace_back(d.name);
    if (read.size() % 500 != 1) continue;
    int listed = 0;
    ASSERT_TRUE(ForEachEntry(real, fd, [&](const DirEntry&) { return ++listed, true; }).ok());
    EXPECT_EQ(listed, 3000);
  }
  std::sort(read.begin(), read.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(read, names);
}

}  // namespace
}  // namespace tamsor
