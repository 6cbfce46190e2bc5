// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The one place that decides what becomes of an entry a run walks past. It looks at the rules
// and at the facts a probe gives, asking only for those the rules get to; it deletes, counts
// and reports nothing. The cleaner acts on what it returns.
#pragma once

#include <string>
#include <string_view>

#include "engine/dotnet_output.h"
#include "engine/file_kind.h"
#include "engine/reason.h"
#include "scheme/rule_set.h"

namespace tamsor {

enum class Verdict {
  kLeave,        // stays without a row: no rule names it, or a folder never to be entered
  kSkip,         // stays, with a 跳过 row saying why
  kDelete,       // a file a rule names
  kWalk,         // a folder entered (a reason: first a 跳过 row says why it is not removed whole)
  kRemoveWhole,  // a folder a whole-folder rule removes with everything in it
};

struct Decision {
  Verdict verdict = Verdict::kLeave;
  Reason reason;
  // kDelete: the file rule; kRemoveWhole: the folder rule, with the guard that let it go
  // (-1 when it has none).
  const CompiledRule* rule = nullptr;
  int guard = -1;
  // kRemoveWhole: only when every file in it is what the project's build wrote there; else
  // it is walked, and each file decided as one of a project's output folder.
  bool byFile = false;
};

// What a decision may need to look at on disk for one entry. Each question is asked at most
// once per entry, and only when the rules get to it.
class EntryProbe {
 public:
  virtual ~EntryProbe() = default;
  // The entry's path from the listed directory, '/'-separated (for keep rules with a '/').
  virtual std::u16string RelativePath() = 0;
  // Whether the guard of the file rule (one with guards) holds for this file.
  virtual bool FileGuardHolds(const CompiledRule& rule) = 0;
  // Whether version control tracks this file.
  virtual bool Tracked() = 0;
  // What this file is by its contents (asked only of names ContentTells).
  virtual FileKind WhatItIs() = 0;
  // A file of a project's output folder: what the project file says it is there, and that
  // project file's name.
  virtual OutputRole RoleInOutput() = 0;
  virtual std::string OutputProject() = 0;
  // Why this entry of a listed directory is too new to clean (kChangedRecently, or kAgeUnknown
  // when its age cannot be told); empty when it is old enough.
  virtual Reason TooNew() = 0;
  // Folders: a trash folder; one holding the keep marker; why its own repository cannot be
  // read (empty when it has none, or it can be read).
  virtual bool IsTrashFolder() = 0;
  virtual bool HoldsKeepMarker() = 0;
  virtual Reason RepositoryProblem() = 0;
  // The index of the first guard of the whole-folder rule that holds (0 for a rule without
  // guards), or -1.
  virtual int FolderGuardHolds(const CompiledRule& rule) = 0;
  // The .NET projects beside the folder when it is their output folder (bin); null when it is
  // not one.
  virtual const DotNetOutput* ProjectOutput() = 0;
  // What shows a person's work in the folder (a project file, version control, files that are
  // tracked); empty when nothing does.
  virtual Reason Evidence() = 0;
  // kNotIgnored for a folder of a name people also give their own folders (build, out...) in
  // a git work tree that does not ignore it; empty elsewhere.
  virtual Reason NotIgnored() = 0;
};

// The facts of the entry that need no look at the disk.
struct EntryFacts {
  std::u16string_view name;
  bool versionControl = false;     // a folder that is version control's own (.git, ...)
  bool inListedDirectory = false;  // a direct child of a listed directory
  bool checkAge = false;           // the run leaves what changed lately in a listed directory
  // In a project's output folder walked file by file: the rule that named that folder, if one
  // did (else only what the build wrote there may go, and only by a rule of its own).
  bool inProjectOutput = false;
  const CompiledRule* outputRule = nullptr;
  // A file a project file says its build makes right there (its target): what deletes it
  // when no rule of the scheme does.
  const CompiledRule* targetRule = nullptr;
};

// A file found in a folder of scope `scope`.
Decision DecideFile(const RuleSet& rules, const RuleSet::Scope& scope, const EntryFacts& facts,
                    EntryProbe& probe);
// A folder found in a folder of scope `scope`, before it is entered.
Decision DecideFolder(const RuleSet& rules, const RuleSet::Scope& scope, const EntryFacts& facts,
                      EntryProbe& probe);

}  // namespace tamsor
