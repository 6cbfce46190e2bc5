// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace tamsor {

// The files a git repository tracks, read once from its index.
class GitIndex {
 public:
  // The repository whose work tree holds the directory `path`, searching upward from it, or
  // the one GIT_DIR names (its work tree GIT_WORK_TREE's) when that work tree lies closer
  // around it: ok and null when there is none; the status when one is there but cannot be read.
  static Result<std::unique_ptr<GitIndex>> Discover(const std::string& path);
  // The repository GIT_DIR names, with its work tree where git's own commands take it
  // (GIT_WORK_TREE, else the repository's own, else the current directory): ok and null when
  // GIT_DIR is not set (always, where `git` is asked).
  static Result<std::unique_ptr<GitIndex>> Named();
  // The repository whose `.git` (a folder or a file) is in the directory `path` itself.
  static Result<std::unique_ptr<GitIndex>> OpenAt(const std::string& path);

  virtual ~GitIndex() = default;

  // The work tree's absolute path, every link resolved, without a trailing separator.
  virtual const std::string& workdir() const = 0;
  // Whether the index has the file `relPath` ('/'-separated, relative to the work tree).
  virtual bool Tracks(std::string_view relPath) const = 0;
  // Whether the index has any file below the folder `relDir` (relative, no trailing '/').
  virtual bool TracksBelow(std::string_view relDir) const = 0;
  // Whether the work tree's ignore rules (.gitignore files, info/exclude, the user's excludes
  // file) ignore the folder `relDir` (relative, no trailing '/'): itself, through a folder
  // above it, or all it holds (a .gitignore of its own saying "*", as Meson writes); nothing
  // when that cannot be told.
  virtual std::optional<bool> IgnoresFolder(std::string_view relDir) const = 0;
};

// Why a work tree's tracked files cannot be told, where `git` is asked (Windows).
inline constexpr const char* kGitMissingText =
    "git was not found on PATH, so which files it tracks cannot be told";
inline constexpr const char* kGitFailedText = "git could not list the files it tracks";

// Where the real path `path` lies in the work tree `top` (both as FileSystem::RealPath gives
// them): '/'-separated, empty for the top itself; nothing when it lies outside.
std::optional<std::string> PathInWorkTree(std::string_view top, std::string_view path);

}  // namespace tamsor
