// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tamsor {

// What a log row is about.
enum class RowKind { kFile = 0, kFolder = 1, kSummary = -1 };
inline constexpr RowKind kLogFile = RowKind::kFile;
inline constexpr RowKind kLogFolder = RowKind::kFolder;
inline constexpr RowKind kLogSummary = RowKind::kSummary;

// What became of a row's entry.
enum class Outcome {
  kFailed = 0,
  kSucceeded = 1,
  kPreview = 2,  // a dry run's row: nothing was deleted
  // Left alone on purpose (a trash folder, or an entry that changed since its preview); counted
  // in skipped only.
  kSkipped = 3,
};
inline constexpr Outcome kOutcomeFailed = Outcome::kFailed;
inline constexpr Outcome kOutcomeSucceeded = Outcome::kSucceeded;
inline constexpr Outcome kOutcomePreview = Outcome::kPreview;
inline constexpr Outcome kOutcomeSkipped = Outcome::kSkipped;

// What an entry was when a preview saw it, so that deleting it later can tell it is still the
// same one.
struct EntryIdentity {
  std::uint64_t dev = 0;
  std::uint64_t ino = 0;
  std::uint32_t type = 0;   // the S_IFMT bits
  long long changeNs = -1;  // st_ctim of a file in nanoseconds; -1 for a folder
};

EntryIdentity IdentityOf(const FileStat& st);
// Whether st describes the entry the identity was taken of, unchanged (for a file: not written,
// renamed over or linked since; a folder may have changed inside).
bool SameEntry(const EntryIdentity& id, const FileStat& st);

// One entry a preview found that a run would delete.
struct PlannedEntry {
  std::string path;        // as the file system spells it
  std::uint32_t root = 0;  // index into CleanPlan::roots
  std::uint32_t rule = 0;  // index into CleanPlan::rules
  RowKind kind = RowKind::kFile;
  long long bytes = 0;       // what deleting it frees
  long long contained = -1;  // a folder removed whole: the files it holds; else -1
  EntryIdentity id;
};

// The totals of one listed directory or one rule.
struct PlanTotals {
  long long files = 0;
  long long folders = 0;
  long long bytes = 0;
};

struct PlanRoot {
  std::string path;  // as listed, without a trailing '/'
  EntryIdentity id;  // the directory itself when the preview opened it
  PlanTotals totals;
};

struct PlanRule {
  std::u16string name;  // the rule's text: "*.obj", a folder's name, a pattern
  RowKind kind = RowKind::kFile;
  PlanTotals totals;
};

// Everything a preview found, in the order a run deletes it (a folder after its contents).
// Running the plan deletes these entries and nothing else.
struct CleanPlan {
  int recycle = 1;  // 0 permanently, else into the trash
  std::vector<PlanRoot> roots;
  std::vector<PlanRule> rules;
  std::vector<PlannedEntry> entries;
  PlanTotals totals;
  // What the preview could not look at (its failed rows, already reported to its sink), by kind;
  // a run of the plan counts them as failures.
  PlanTotals failed;
};

}  // namespace tamsor
