// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The output folder (bin/) of the .NET projects of one folder, told apart file by file by what
// their project files say: what the build wrote there, and what the project needs from there.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reason.h"
#include "platform/file_system.h"

namespace tamsor {

enum class OutputRole : unsigned char {
  kBuilt,     // the build writes it there: the target and its companions, a copy of what stays
  kOnlyCopy,  // a file the project references, and this is the copy it is built with
  kNotBuilt,  // no build writes it there: settings the program keeps, data put there by hand
};

// Where the project files are.
struct DotNetSite {
  int dirfd = -1;                     // the folder holding them, open
  const std::string* path = nullptr;  // its path, as the walk names it
  const std::string* root = nullptr;  // the listed directory's path
  // Whether the run may delete the entry at this path from the listed directory ('/'-separated),
  // or a folder holding it: what it names does not count as staying.
  std::function<bool(std::string_view)> mayGo;
};

class DotNetOutput {
 public:
  // The .NET projects of the folder; null when it holds none. Their files are read, never run.
  static std::shared_ptr<const DotNetOutput> Read(FileSystem& fs, const DotNetSite& site);

  // Not empty when a project file cannot be read (kProjectUnreadable): nothing of its output
  // folder can be told then.
  const Reason& problem() const { return m_problem; }
  const std::string& projectFile() const { return m_projectFile; }
  // Whether the folder `folder` of the project's may go whole, as a restored SDK-style
  // project's output does: every file of it is a restore or a build away.
  bool GoesWhole(std::u16string_view folder) const;
  // What the file `name` of the open directory `dirfd` is, at `relative` from the output folder.
  OutputRole RoleOf(FileSystem& fs, int dirfd, const char* name, std::string_view relative) const;

 private:
  Reason m_problem;
  std::string m_projectFile;
  bool m_sdkRestored = true;
  std::set<std::string> m_built;       // file names, case folded
  std::set<std::string> m_onlyCopies;  // the same
  std::vector<std::string> m_copies;   // output-relative paths of copied items, case folded
  std::map<std::string, long long> m_referenceCopies;  // name -> size of what stays elsewhere
  std::vector<std::string> m_hintsInside;              // project-relative hint paths, case folded
  // Where in the output folder the build writes ("" its top), case folded, "*" for any one
  // folder.
  std::vector<std::string> m_folders;
  bool InOutput(std::string_view folder) const;
};

}  // namespace tamsor
