// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace tamsor {

// The files a git repository tracks, read once from its index.
class GitIndex {
 public:
  // Whether this build can read git repositories (not where libgit2 is missing, as on Windows).
  static bool Available();

  // The repository whose work tree holds the directory `path`, searching upward from it: ok
  // and null when there is none (or when !Available()); the status when one is there but
  // cannot be read.
  static Result<std::unique_ptr<GitIndex>> Discover(const std::string& path);
  // The repository whose `.git` (a folder or a file) is in the directory `path` itself.
  static Result<std::unique_ptr<GitIndex>> OpenAt(const std::string& path);

  virtual ~GitIndex() = default;

  // The work tree's absolute path, every link resolved, without a trailing separator.
  virtual const std::string& workdir() const = 0;
  // Whether the index has the file `relPath` ('/'-separated, relative to the work tree).
  virtual bool Tracks(std::string_view relPath) const = 0;
  // Whether the index has any file below the folder `relDir` (relative, no trailing '/').
  virtual bool TracksBelow(std::string_view relDir) const = 0;
};

}  // namespace tamsor
