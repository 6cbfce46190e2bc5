// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Why a row failed or was left alone, as data: a code and the details its words need. The
// engine never words a reason; report/reason_text.h does, in each language.
#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"

namespace tamsor {

// Each code names the details it uses; the others stay empty.
enum class ReasonCode : std::uint8_t {
  kNone,
  kSystem,              // errnum, and detail: a lower layer's own phrase (may be empty)
  kCannotReadFolder,    // errnum
  kSymbolicLink,        // a listed directory that is a link
  kTrashFolder,         // a trash folder met by the walk
  kInsideTrash,         // a listed directory inside a trash folder
  kTracked,             // a file git tracks
  kNotBuildOutput,      // number: the FileKind (engine/file_kind.h) its contents say it is
  kOnlyCopy,            // detail: the project file that references it, this being its only copy
  kNotWrittenByBuild,   // detail: the project file whose output folder holds it
  kHoldsNotBuilt,       // detail: what inside no build wrote, or the project needs
  kProjectUnreadable,   // errnum, detail: the project file
  kProjectMalformed,    // detail: a project file that is no MSBuild project
  kChangedRecently,     // number: the days
  kAgeUnknown,          // errnum, detail
  kKeepMarker,          // a folder holding the keep marker
  kKeptByRule,          // detail: the rule
  kHoldsKept,           // detail: what inside is to stay
  kProjectFile,         // detail: the project file that shows a person's work
  kVersionControl,      // detail: the version control folder inside
  kTrackedInside,       // a folder holding files git tracks
  kNotIgnored,          // a folder of a name people also give their own, that git does not ignore
  kEvidenceUnreadable,  // errnum
  kCannotReadAll,       // errnum, detail
  kReplacedWhileMeasured,
  kRepoUnreadable,        // detail: why, as the repository library said
  kRootRepoUnreadable,    // detail: why, as the repository library said
  kRootRepoPlaceUnknown,  // detail: the work tree's top
  kRootChanged,           // errnum (0: another folder than the preview saw)
  kGoneSincePreview,
  kChangedSincePreview,  // errnum
  kReplacedSincePreview,
  kNoLongerEmpty,
  kOutsideRunDirs,  // detail: where it stays in the trash
  kAlreadyBack,
  kNoLongerInTrash,
  // Warnings: what the user should know that is no row.
  kHistoryUnwritable,  // errnum, detail: the store's phrase
  kHistoryIncomplete,  // errnum, detail: the store's phrase
  kOtherTrash,         // detail: the trash folder
  kPlanFull,
  kNoSuchPreset,    // detail: the name
  kSchemeUnusable,  // errnum, detail: the scheme file, extra: why
  kGuardNone,       // detail: the rule
  // Exclusions that can never match: refused before a run.
  kExcludeEmpty,    // detail: the exclusion
  kExcludeDotDot,   // detail: the exclusion
  kExcludeOutside,  // detail: the exclusion
};

struct Reason {
  ReasonCode code = ReasonCode::kNone;
  int errnum = 0;
  long long number = 0;
  std::string detail;
  std::string extra;  // a second detail, where a code names one

  bool empty() const { return code == ReasonCode::kNone; }
  static Reason Of(ReasonCode code, std::string detail = {}) {
    return {code, 0, 0, std::move(detail), {}};
  }
  static Reason Errno(ReasonCode code, int errnum, std::string detail = {}) {
    return {code, errnum, 0, std::move(detail), {}};
  }
  // A failed call of a lower layer: its errno and its message.
  static Reason From(const Status& s) {
    return {ReasonCode::kSystem, s.errnum(), 0, s.message(), {}};
  }
};

}  // namespace tamsor
