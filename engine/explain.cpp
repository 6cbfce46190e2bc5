// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/explain.h"

#include "platform/dir_walk.h"

namespace tamsor {

namespace {

// Whether `path` lies below the folder `folder`.
bool Below(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.starts_with(folder) &&
         IsPathSeparator(path[folder.size()]);
}

}  // namespace

Explanation Explain(const CleanPlan& plan, const std::string& path) {
  Explanation x;
  std::string entryPath;
  for (const PlannedEntry& e : plan.entries) {
    plan.PathOf(e, &entryPath);
    const bool whole = e.contained >= 0;
    if (entryPath == path) {
      x.kind = whole ? Explanation::Kind::kRemovedWhole : Explanation::Kind::kDeleted;
      x.rule = plan.rules[e.rule].name;
      return x;
    }
    if (whole && Below(path, entryPath)) {
      x.kind = Explanation::Kind::kInsideWhole;
      x.rule = plan.rules[e.rule].name;
      x.folder = entryPath;
      return x;
    }
  }
  // Left alone: its own row says why; else the nearest folder above it that has one.
  for (const PlanNote& note : plan.notes) {
    if (note.row.path == path) {
      x.kind = Explanation::Kind::kKept;
      x.reason = note.row.reason;
      x.folder.clear();
      return x;
    }
    if (note.row.kind == RowKind::kFolder && Below(path, note.row.path) &&
        note.row.path.size() > x.folder.size()) {
      x.folder = note.row.path;
      x.reason = note.row.reason;
    }
  }
  return x;
}

}  // namespace tamsor
