// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// A tree made for a case, and the check that a preview and a run of one request agree on it.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/clean_run.h"
#include "tests/engine/row_sets.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor::test {

// A file of a case's tree with what it holds.
struct FileText {
  std::string path;
  std::string text;
};

// `tree` below `root` (empty files; a folder ends in '/'), then the files of `texts`.
inline void MakeCaseTree(const std::string& root, const std::vector<std::string>& tree,
                         const std::vector<FileText>& texts) {
  MakeTree(root, tree);
  for (const FileText& f : texts) {
    MakeTree(root, {f.path});
    WriteFile(root + "/" + f.path, f.text);
  }
}

// A permanent run of the built-in scheme `preset` over `dir`, its rules scoped as in the
// programs.
inline CleanRequest PresetRun(const std::string& dir, const char* preset) {
  CleanRequest request;
  request.dirs = {dir};
  request.preset = preset;
  request.scopeRules = true;
  request.mode = DeleteMode::kPermanent;
  return request;
}

// A preview of `request` over `root` deletes nothing and names `deleted` (paths from root, a
// folder's ending in '/'); the run then deletes exactly that, and everything else stays.
inline void ExpectPreviewAndRunDelete(const std::string& root, const CleanRequest& request,
                                      const std::set<std::string>& deleted) {
  const std::vector<std::string> before = ListTree(root);
  RowSets preview(root);
  CleanRun(SystemFileSystem()).Preview(request, preview);
  EXPECT_EQ(preview.done, deleted);
  EXPECT_EQ(ListTree(root), before) << "a preview deletes nothing";
  RowSets rows(root);
  CleanRun(SystemFileSystem()).ScanAndDelete(request, rows);
  EXPECT_EQ(rows.done, deleted);
  EXPECT_TRUE(rows.failed.empty());
  for (const std::string& path : before) {
    const bool gone = std::any_of(deleted.begin(), deleted.end(), [&](const std::string& d) {
      return path == d || (d.back() == '/' && path.starts_with(d));
    });
    EXPECT_EQ(::access((root + "/" + path).c_str(), F_OK) == 0, !gone) << path;
  }
}

}  // namespace tamsor::test
