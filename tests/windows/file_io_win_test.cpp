// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/file_io.h"
#include "platform/file_system.h"
#include "scheme/builtin_schemes.h"
#include "scheme/scheme.h"
#include "scheme/scheme_check.h"
#include "tests/windows/win_test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using test::FromUtf8;
using test::Utf8;

// Checks on real files that writes replace, reads report their errors, shares are recognised and
// the built-in schemes survive a round trip. The folder is emptied before each test and removed
// after it, so a test may count what it holds. Its fixed name has a space and Chinese characters,
// which every path handed over as UTF-8 then contains.
class WinFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / fs::path(u8"tamsor 测试");
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(WinFiles, writesReplaceWholeAndReadBack) {
  const std::string file = Utf8(dir / fs::path(u8"方案 one.xml"));
  ASSERT_TRUE(WriteFileReplacing(file, "first").ok());
  ASSERT_TRUE(WriteFileReplacing(file, "second, longer").ok());
  std::string back;
  ASSERT_TRUE(ReadWholeFile(file, back).ok());
  EXPECT_EQ(back, "second, longer");
  // A single entry shows that the second write replaced the first and left no temporary file
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(WinFiles, failuresSayWhy) {
  // Starts out filled, so the check below proves that a failed read clears the old contents.
  std::string out = "stale";
  EXPECT_EQ(ReadWholeFile(Utf8(dir / "missing.xml"), out).errnum(), ENOENT);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(ReadWholeFile(Utf8(dir), out).errnum(), EISDIR);
  // Missing parent folders are an error; they are not created.
  EXPECT_FALSE(WriteFileReplacing(Utf8(dir / "no/such/dir.xml"), "x").ok());
}

// A share is told by its path, however it is written; a local folder is none.
TEST_F(WinFiles, sharesAreToldFromLocalFolders) {
  const std::unique_ptr<FileSystem> files = MakeSystemFileSystem();
  for (const char* share : {"\\\\server\\share\\projects", "//server/share/projects",
                            "\\\\?\\UNC\\server\\share\\projects"}) {
    EXPECT_TRUE(files->ListsSlowly(share)) << share;
  }
  // "\\.\C:\x" begins with two backslashes like a share but names a local device, so the prefix
  // alone cannot decide.
  for (const std::string& local : {Utf8(dir), std::string("C:\\"), std::string("\\\\.\\C:\\x")}) {
    EXPECT_FALSE(files->ListsSlowly(local)) << local;
  }
}

TEST_F(WinFiles, builtinSchemesAreWrittenAndReadBack) {
  for (const BuiltinScheme& b : BuiltinSchemes()) {
    const Scheme scheme = *BuiltinSchemeByName(b.name);
    const std::string file = Utf8(dir / (std::string(b.name) + ".xml"));
    ASSERT_TRUE(WriteFileReplacing(file, WriteScheme(scheme)).ok());
    std::string bytes;
    ASSERT_TRUE(ReadSchemeFile(file, &bytes).ok()) << b.name;
    // Both sides are compared as written text, so anything lost in reading the file back shows up
    // as a difference.
    EXPECT_EQ(WriteScheme(ReadScheme(bytes)), WriteScheme(scheme)) << b.name;
  }
}

}  // namespace
}  // namespace tamsor
