// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Where libgit2 is missing: no repository is ever found.
#include "platform/git_index.h"

namespace tamsor {

bool GitIndex::Available() {
  return false;
}

Result<std::unique_ptr<GitIndex>> GitIndex::Discover(const std::string&) {
  return std::unique_ptr<GitIndex>();
}

Result<std::unique_ptr<GitIndex>> GitIndex::OpenAt(const std::string&) {
  return std::unique_ptr<GitIndex>();
}

}  // namespace tamsor
