// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reason.h"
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
  kRestored = 4,  // an undo put the entry back where it was
};
inline constexpr Outcome kOutcomeFailed = Outcome::kFailed;
inline constexpr Outcome kOutcomeSucceeded = Outcome::kSucceeded;
inline constexpr Outcome kOutcomePreview = Outcome::kPreview;
inline constexpr Outcome kOutcomeSkipped = Outcome::kSkipped;
inline constexpr Outcome kOutcomeRestored = Outcome::kRestored;

// One row of the result log.
struct LogRow {
  RowKind kind = kLogSummary;
  Outcome outcome = kOutcomeSucceeded;
  long long bytes = 0;       // what the deletion freed: a file's size when it was its last link
  std::string path;          // the path as the file system spells it (empty for summary rows)
  long long contained = -1;  // a folder removed whole: the files it held; else -1
  Reason reason;             // why a deletion failed, or why an entry was skipped
  // A folder removed whole: the rule and the guard that let it go ("target, beside:Cargo.toml").
  std::string why;
};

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

inline constexpr std::uint32_t kNoIndex = 0xFFFF'FFFFu;

// A folder that holds planned entries: a listed directory (parent kNoIndex), or a folder below
// one, known by its parent and its name. Each folder's path is stored once, in pieces.
struct PlanFolder {
  std::uint32_t parent = kNoIndex;  // into CleanPlan::folders
  std::uint32_t name = kNoIndex;    // into CleanPlan::names; kNoIndex for a listed directory
  std::uint32_t root = 0;           // into CleanPlan::roots
};

// One entry a preview found that a run would delete: 48 bytes beside its name, whatever its
// path. CleanPlan::PathOf gives the path.
struct PlannedEntry {
  std::uint64_t ino = 0;          // identity: with dev, type and changeNs, see EntryIdentity
  long long changeNs = -1;        //
  long long bytes = 0;            // what deleting it frees
  long long contained = -1;       // a folder removed whole: the files it holds; else -1
  std::uint32_t folder = 0;       // where it is, into CleanPlan::folders
  std::uint32_t name = kNoIndex;  // into CleanPlan::names; kNoIndex: the folder itself
  std::uint32_t rule = 0;         // into CleanPlan::rules
  std::uint16_t dev = 0;          // into CleanPlan::devices
  std::uint8_t type = 0;          // the S_IFMT bits, shifted down by 12
  std::uint8_t folderKind = 0;    // 1 for RowKind::kFolder

  RowKind kind() const { return folderKind ? RowKind::kFolder : RowKind::kFile; }
};
static_assert(sizeof(PlannedEntry) <= 48);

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

// A row of the preview that names no planned entry (one it left alone or could not look at),
// and where the walk came to it: before entries[before].
struct PlanNote {
  std::size_t before = 0;
  LogRow row;
};

// How a run deletes: for good, or into the trash (where undo can get it back).
enum class DeleteMode { kPermanent, kTrash };

// Everything a preview found, in the order a run deletes it (a folder after its contents).
// Running the plan deletes these entries and nothing else.
struct CleanPlan {
  DeleteMode mode = DeleteMode::kTrash;
  std::vector<PlanRoot> roots;
  std::vector<PlanRule> rules;
  std::vector<PlannedEntry> entries;
  std::vector<PlanFolder> folders;
  std::string names;                   // every name stored once, each ending in a NUL
  std::vector<std::uint64_t> devices;  // the devices entries are on
  PlanTotals totals;
  // What the preview could not look at (its failed rows, already reported to its sink), by kind;
  // a run of the plan counts them as failures.
  PlanTotals failed;
  long long skipped = 0;  // the rows it left alone on purpose
  // Its failed and skipped rows, which a run of the plan reports again in their places.
  std::vector<PlanNote> notes;

  std::uint32_t RootOf(const PlannedEntry& e) const { return folders[e.folder].root; }
  const char* NameOf(std::uint32_t name) const { return names.data() + name; }
  EntryIdentity IdentityOf(const PlannedEntry& e) const;
  // The folder's path, or the entry's, as the file system spells it.
  void FolderPath(std::uint32_t folder, std::string* path) const;
  void PathOf(const PlannedEntry& e, std::string* path) const;
  std::string PathOf(const PlannedEntry& e) const;
};

// Adds a walk's entries to a plan: each folder that holds some is stored once, found from the
// folder of the previous entry.
class PlanWriter {
 public:
  explicit PlanWriter(CleanPlan& plan) : m_plan(plan) {}
  // `path` is the last listed directory of plan.roots or lies below it. False (and nothing
  // added) when the plan cannot hold more names.
  bool Add(std::string_view path, RowKind kind, std::uint32_t rule, long long bytes,
           long long contained, const FileStat& st);

 private:
  std::uint32_t FolderOf(std::string_view dir);
  std::uint32_t Name(std::string_view name);

  CleanPlan& m_plan;
  std::uint32_t m_root = kNoIndex;
  std::string m_dir;  // the path of the deepest folder in m_chain
  struct Link {
    std::size_t pathLen;
    std::uint32_t folder;
  };
  std::vector<Link> m_chain;  // the listed directory down to the last entry's folder
};

}  // namespace tamsor
