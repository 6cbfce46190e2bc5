// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/clean_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tamsor {
namespace {

struct Listed {
  std::string root;
  std::vector<std::string> paths;  // in the order a walk meets them
};

// A plan written from the lists, the listed directory itself last where it is given.
CleanPlan Write(const std::vector<Listed>& listed) {
  CleanPlan plan;
  PlanWriter writer(plan);
  long long n = 0;
  for (const Listed& l : listed) {
    plan.roots.push_back({l.root, {}, {}});
    for (const std::string& path : l.paths) {
      FileStat st{};
      st.st_dev = static_cast<dev_t>(100 + n % 2);
      st.st_ino = static_cast<ino_t>(n);
      st.st_mode = S_IFREG | 0644;
      st.st_ctim.tv_sec = 1700000000 + n;
      st.st_ctim.tv_nsec = 5;
      EXPECT_TRUE(writer.Add(path, kLogFile, 0, n, -1, st)) << path;
      ++n;
    }
  }
  return plan;
}

TEST(CleanPlan, pathsComeBackFromFoldersStoredOncePerVisit) {
  const std::vector<Listed> listed = {
      {"/p",
       {"/p/a/b/x.obj", "/p/a/b/y.obj", "/p/a/b", "/p/a/b2/w.obj", "/p/a/z.obj", "/p/c/d/e/f.obj",
        "/p/a/b/late.obj", "/p/top.obj", "/p"}},
      {"/", {"/u.obj", "/v/w.obj"}},
      {"/q r/é", {"/q r/é/Debug/中文.obj", "/q r/é/Debug"}},
  };
  const CleanPlan plan = Write(listed);
  std::vector<std::string> want;
  for (const Listed& l : listed) want.insert(want.end(), l.paths.begin(), l.paths.end());
  std::vector<std::string> got;
  for (const PlannedEntry& e : plan.entries) got.push_back(plan.PathOf(e));
  EXPECT_EQ(got, want);

  // /p: itself, a, a/b, a/b2, c, c/d, c/d/e, and a and a/b once more (a walk never comes back
  // to a folder it left; when it does, the folder is stored again); /: itself, v;
  // /q r/é: itself, Debug.
  EXPECT_EQ(plan.folders.size(), 13u);
  EXPECT_EQ(plan.RootOf(plan.entries[9]), 1u);
  EXPECT_EQ(plan.RootOf(plan.entries.back()), 2u);
  EXPECT_EQ(plan.devices, (std::vector<std::uint64_t>{100, 101}));
}

TEST(CleanPlan, entriesKeepTheIdentityTheyWereSeenWith) {
  const CleanPlan plan = Write({{"/p", {"/p/x.obj", "/p/y.obj"}}});
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    FileStat st{};
    st.st_dev = static_cast<dev_t>(100 + i % 2);
    st.st_ino = static_cast<ino_t>(i);
    st.st_mode = S_IFREG | 0644;
    st.st_ctim.tv_sec = 1700000000 + static_cast<long>(i);
    st.st_ctim.tv_nsec = 5;
    const EntryIdentity id = plan.IdentityOf(plan.entries[i]);
    EXPECT_TRUE(SameEntry(id, st));
    st.st_ctim.tv_nsec = 6;
    EXPECT_FALSE(SameEntry(id, st)) << "a file written since is another";
  }
  EXPECT_EQ(plan.entries[1].bytes, 1);
  EXPECT_EQ(plan.entries[1].kind(), kLogFile);
}

}  // namespace
}  // namespace tamsor
