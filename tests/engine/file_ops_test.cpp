// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_ops.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using Op = CShellFileOp;

TEST(FileOps, fileExtOf) {
  struct Case {
    const char16_t* path;
    const char16_t* ext;
  };
  const Case cases[] = {{u"a.tar.gz", u"gz"},
                        {u"Makefile", u"Makefile"},
                        {u"name.", u""},
                        {u"/src.old/Makefile", u"old/Makefile"},
                        {u".hidden", u"hidden"}};
  for (const Case& c : cases) EXPECT_EQ(Op::FileExtOf(c.path), c.ext);
}

TEST(FileOps, statesOfPaths) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"f", "d/", "full/sub/", "link -> d", "dangling -> nowhere"});
  struct Case {
    std::string path;
    int exists, dirState, empty;
  };
  const Case cases[] = {
      {dir / "missing", 0, -1, -1},
      {dir / "f", 1, 0, -1},
      {dir / "d", 1, 1, 1},
      {dir / "full", 1, 1, 0},
      {dir / "link", 1, 0, -1},
      {dir / "dangling", 1, 0, -1},
      {"", 0, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Op::PathExist(c.path), c.exists) << c.path;
    EXPECT_EQ(Op::PathDirState(c.path), c.dirState) << c.path;
    EXPECT_EQ(Op::DirIsEmpty(c.path), c.empty) << c.path;
  }
}

TEST(FileOps, countsEntriesAtEveryDepth) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"a", "b", "sub/1", "sub/2", "sub/3"});
  EXPECT_EQ(Op::CountDirEntries(dir.path()), 6);
  EXPECT_EQ(Op::CountDirEntries(dir / "a"), 0);
  EXPECT_EQ(Op::CountDirEntries(dir / "missing"), 0);
}

TEST(FileOps, removeFileRemovesOnlyFilesAndLinks) {
  test::TempDir dir;
  test::TempDir outside;
  test::MakeTree(outside.path(), {"target.obj"});
  test::MakeTree(dir.path(), {"d/", "f.obj", "x.obj -> " + (outside / "target.obj")});
  EXPECT_EQ(Op::RemoveFile(dir / "d", 0), 0);
  EXPECT_TRUE(fs::is_directory(dir / "d"));
  EXPECT_EQ(Op::RemoveFile(dir / "missing", 0), 0);
  EXPECT_EQ(Op::RemoveFile(dir / "f.obj", 0), 1);
  EXPECT_EQ(Op::RemoveFile(dir / "x.obj", 0), 1);
  EXPECT_EQ(test::ListTree(dir.path()), std::vector<std::string>{"d/"});
  EXPECT_EQ(test::ReadFile(outside / "target.obj"), "content of target.obj");
}

TEST(FileOps, removeDirTreeRemovesLinksNeverTheirTargets) {
  test::TempDir dir;
  test::TempDir outside;
  test::MakeTree(outside.path(), {"keep/canary.obj", "file.obj"});
  test::MakeTree(dir.path(), {"t/a.obj", "t/sub/b.obj", "t/sub/dirlink -> " + (outside / "keep"),
                              "t/x.obj -> " + (outside / "file.obj")});
  EXPECT_EQ(Op::CountDirEntries(dir / "t"), 5);
  EXPECT_EQ(Op::RemoveDirTree(dir / "t", 0), 1);
  EXPECT_TRUE(test::ListTree(dir.path()).empty());
  EXPECT_EQ(test::ListTree(outside.path()),
            (std::vector<std::string>{"file.obj", "keep/", "keep/canary.obj"}));
  EXPECT_EQ(test::ReadFile(outside / "keep/canary.obj"), "content of keep/canary.obj");
}

TEST(FileOps, removeDirTreeWithARefusedFileKeepsTheDirectory) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"t/a", "t/locked.obj", "t/sub/b", "t/sub2/c"});
  test::FaultyFileSystem faulty;
  faulty.FailUnlink("locked.obj", EPERM);
  ScopedFileSystem scope(&faulty);
  EXPECT_EQ(Op::RemoveDirTree(dir / "t", 0), 0);
  EXPECT_EQ(test::ListTree(dir.path()), (std::vector<std::string>{"t/", "t/locked.obj"}));
  EXPECT_EQ(Op::RemoveDirTree(dir / "t/locked.obj", 0), 0);
}

TEST(FileOps, oddNamesAreCountedAndRemoved) {
  test::TempDir dir;
  const std::vector<std::string> names = {
      "new\nline", std::string("bad\xFF\xFEutf8"), "-rf", std::string(255, 'n'), " space ", "*"};
  for (const std::string& n : names)
    test::MakeTree(dir.path(), {"t/" + n, "t/dir-" + n.substr(0, 200) + "/x"});
  EXPECT_EQ(Op::CountDirEntries(dir / "t"), static_cast<long long>(names.size()) * 3);
  for (const std::string& n : names) EXPECT_EQ(Op::RemoveFile(dir / "t" + "/" + n, 0), 1);
  EXPECT_EQ(Op::RemoveDirTree(dir / "t", 0), 1);
  EXPECT_FALSE(fs::exists(dir / "t"));
}

TEST(FileOps, trashKeepsWhatItTakesRestorable) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"old.obj", "tree/a.pdb", "tree/sub/b.pdb"});
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
  ASSERT_EQ(Op::RemoveFile(dir / "old.obj", 1), 1);
  EXPECT_FALSE(fs::exists(dir / "old.obj"));
  EXPECT_EQ(test::ReadFile(trash + "/files/old.obj"), "content of old.obj");
  const std::string info = test::ReadFile(trash + "/info/old.obj.trashinfo");
  EXPECT_NE(info.find("Path=" + (dir / "old.obj")), std::string::npos) << info;

  EXPECT_EQ(Op::RemoveDirTree(dir / "tree", 1), 1);
  EXPECT_FALSE(fs::exists(dir / "tree"));
  EXPECT_TRUE(fs::exists(trash + "/files/a.pdb"));
  EXPECT_TRUE(fs::exists(trash + "/files/b.pdb"));
}

TEST(FileOps, refusedTrashLeavesTheFile) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"no.obj"});
  test::FaultyFileSystem faulty;
  faulty.FailRename("no.obj", EACCES);
  {
    ScopedFileSystem scope(&faulty);
    std::string error;
    EXPECT_EQ(Op::RemoveFile(dir / "no.obj", 1, &error), 0);
    EXPECT_EQ(error, std::strerror(EACCES));
  }
  EXPECT_TRUE(fs::exists(dir / "no.obj"));
  const std::string info = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/info";
  EXPECT_FALSE(fs::exists(info + "/no.obj.trashinfo"))
      << "an info file was left for a file that never moved";
}

// 2,000 levels of 40-character names (a path of about 82,000 bytes) with 256 open files.
TEST(FileOps, deepTreeIsCountedAndRemovedWithFewOpenFiles) {
  constexpr int kDepth = 2000;
  test::TempDir dir;
  const std::string name(40, 'L');
  test::MakeDeepChain(dir.path(), name, kDepth, "", "bottom.obj");
  long long count = 0;
  int removed = 0;
  {
    test::FileLimit limit(256);
    count = Op::CountDirEntries(dir.path());
    removed = Op::RemoveDirTree(dir / name, 0);
  }
  EXPECT_EQ(count, kDepth + 1);
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(test::ListTree(dir.path()).empty());
}

}  // namespace
}  // namespace tamsor
