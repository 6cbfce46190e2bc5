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

// Shared tally that Dir and File raise and MakeVcTree uses both as its loop condition and as its
// result.
long g_made = 0;

void Dir(const std::string& path) {
  // A folder that already exists makes mkdir fail, so it is not counted.
  if (::mkdir(path.c_str(), 0755) == 0) ++g_made;
}

void File(const std::string& path, const std::string& bytes = {}) {
  // An existing file is emptied and still counted, unlike an existing folder.
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) < 0) ::perror(path.c_str());
    ::close(fd);
    ++g_made;
  }
}

// An x64 COFF object: machine, three sections, then the first section's name.
std::string CoffObject() {
  // The explicit length keeps the trailing zero byte, where a plain literal would end.
  std::string h("\x64\x86\x03\x00", 4);
  // The file header takes 20 bytes, so the section name starts at offset 20 and its eight
  // characters fill the name field.
  h.resize(20, '\0');
  h += ".text$mn";
  h.resize(4096, '\0');
  return h;
}

// A program database: the MSF 7.00 superblock's signature and its 4 KiB block size.
std::string ProgramDatabase() {
  // The literal is split because D is a hex digit and would be read as part of the \x1a escape.
  std::string h =
      "Microsoft C/C++ MSF 7.00\r\n\x1a"
      "DS";
  h.resize(32, '\0');
  // Little-endian 0x1000, which is 4096, at offset 32; without the length the leading zero would
  // leave an empty string.
  h += std::string("\x00\x10\x00\x00", 4);
  h.resize(4096, '\0');
  return h;
}

}  // namespace

long MakeVcTree(const std::string& root, long entries, bool headers) {
  // Starts afresh so that a second call does not include the first one's count.
  g_made = 0;
  const std::string object = headers ? CoffObject() : std::string();
  const std::string database = headers ? ProgramDatabase() : std::string();
  Dir(root);
  const std::vector<std::string> build = {"obj", "pdb", "idb", "pch", "ilk",
                                          "exe", "res", "htm", "dep", "manifest"};
  // Checked only between projects, so the last one is always completed. A project makes 84
  // entries: in a new root, asking for 100 gives 1 + 84 + 84 = 169.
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
        File(unit, object);
      }
      for (const std::string& ext : build) {
        File(out + "/app." + ext, ext == "obj"                   ? object
                                  : ext == "pdb" || ext == "idb" ? database
                                                                 : "");
      }
    }
    Dir(proj + "/res");
    for (const char* f : {"app.ico", "app.rc2", "toolbar.bmp"}) File(proj + "/res/" + f);
  }
  return g_made;
}

}  // namespace tamsor::bench
