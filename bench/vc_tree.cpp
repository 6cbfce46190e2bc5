// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "bench/vc_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tamsor::bench {

namespace {

// Shared by Dir and File and reset by each MakeVcTree call, so two calls must not overlap.
long g_made = 0;

void Dir(const std::string& path) {
  // A folder that already exists makes mkdir fail and is not counted.
  if (::mkdir(path.c_str(), 0755) == 0) ++g_made;
}

void File(const std::string& path) {
  // A file that already exists is emptied and, unlike a folder, counted again.
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::close(fd);
    ++g_made;
  }
}

}  // namespace

long MakeVcTree(const std::string& root, long entries) {
  g_made = 0;
  Dir(root);
  const std::vector<std::string> build = {"obj", "pdb", "idb", "pch", "ilk",
                                          "exe", "res", "htm", "dep", "manifest"};
  // The count is checked only between projects, so the last one is always completed. In an empty
  // place a project makes 84 entries: asking for 100 gives 1 + 84 = 85, then 169.
  for (int p = 0; g_made < entries; ++p) {
    const std::string proj = root + "/Project" + std::to_string(p);
    Dir(proj);
    for (const char* f : {"app.sln", "app.vcproj", "app.ncb", "app.suo", "app.vcproj.user",
                          "app.aps", "ReadMe.txt", "app.rc"}) {
      File(proj + "/" + f);
    }
    Dir(proj + "/src");
    for (int i = 0; i < 12; ++i) {
      File(proj + "/src/unit" + std::to_string(i) + ".cpp");
      File(proj + "/src/unit" + std::to_string(i) + ".h");
    }
    for (const char* config : {"Debug", "Release"}) {
      const std::string out = proj + "/" + config;
      Dir(out);
      for (int i = 0; i < 12; ++i) {
        std::string unit = out + "/unit";
        unit += std::to_string(i);
        unit += ".obj";
        File(unit);
      }
      for (const std::string& ext : build) File(out + "/app." + ext);
    }
    Dir(proj + "/res");
    for (const char* f : {"app.ico", "app.rc2", "toolbar.bmp"}) File(proj + "/res/" + f);
  }
  // Usually more than was asked for, since whole projects are made.
  return g_made;
}

}  // namespace tamsor::bench
