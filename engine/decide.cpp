// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/decide.h"

#include <utility>

#include "platform/text.h"

namespace tamsor {

namespace {

Decision Skip(Reason reason) {
  return {Verdict::kSkip, std::move(reason), nullptr, -1};
}

// The keep rule naming the entry, as a 跳过 reason; empty when none does.
Reason KeptBy(const RuleSet& rules, const RuleSet::Scope& scope, const EntryFacts& facts,
              EntryProbe& probe, bool isFolder) {
  if (!rules.hasKeepRules()) return {};
  const std::u16string rel = rules.hasPathKeepRules() ? probe.RelativePath() : std::u16string();
  const CompiledRule* keep = rules.MatchKeep(scope, facts.name, rel, isFolder);
  return keep ? Reason::Of(ReasonCode::kKeptByRule, Utf16ToUtf8(keep->name)) : Reason();
}

}  // namespace

Decision DecideFile(const RuleSet& rules, const RuleSet::Scope& scope, const EntryFacts& facts,
                    EntryProbe& probe) {
  const CompiledRule* rule = rules.MatchFile(scope, facts.name);
  while (rule && !rule->guards.empty() && !probe.FileGuardHolds(*rule)) {
    rule = rules.MatchFile(scope, facts.name, rule);
  }
  if (!rule) rule = facts.targetRule;
  if (!rule && !facts.outputRule) return {};
  if (Reason kept = KeptBy(rules, scope, facts, probe, false); !kept.empty()) {
    return Skip(std::move(kept));
  }
  if (probe.Tracked()) return Skip(Reason::Of(ReasonCode::kTracked));
  // In a project's output folder its project file knows better than any name: only what the
  // build wrote there goes.
  if (facts.inProjectOutput) {
    switch (probe.RoleInOutput()) {
      case OutputRole::kOnlyCopy:
        return Skip(Reason::Of(ReasonCode::kOnlyCopy, probe.OutputProject()));
      case OutputRole::kNotBuilt:
        return Skip(Reason::Of(ReasonCode::kNotWrittenByBuild, probe.OutputProject()));
      case OutputRole::kBuilt:
        if (!rule) rule = facts.outputRule;
        break;
    }
  }
  // A name a person's format shares (a 3D model's .obj) is not evidence enough, whatever the
  // rule and its place say: what the file holds decides when it tells.
  if (ContentTells(facts.name)) {
    const FileKind kind = probe.WhatItIs();
    if (kind != FileKind::kUnknown && kind != FileKind::kBuildOutput) {
      return Skip({ReasonCode::kNotBuildOutput, 0, static_cast<long long>(kind), {}, {}});
    }
  }
  // A loose file of a listed directory is judged by its own time, as a project folder is.
  if (facts.checkAge && facts.inListedDirectory) {
    if (Reason recent = probe.TooNew(); !recent.empty()) return Skip(std::move(recent));
  }
  return {Verdict::kDelete, {}, rule, -1};
}

Decision DecideFolder(const RuleSet& rules, const RuleSet::Scope& scope, const EntryFacts& facts,
                      EntryProbe& probe) {
  // Cleaning a trash folder would orphan its info files, or trash entries a second time.
  if (probe.IsTrashFolder()) return Skip(Reason::Of(ReasonCode::kTrashFolder));
  // Version control's own folders hold history, not build output.
  if (facts.versionControl) return {};
  if (probe.HoldsKeepMarker()) return Skip(Reason::Of(ReasonCode::kKeepMarker));
  if (Reason kept = KeptBy(rules, scope, facts, probe, true); !kept.empty()) {
    return Skip(std::move(kept));
  }
  // A project of a listed directory that changed lately is somebody's work in progress.
  if (facts.checkAge && facts.inListedDirectory) {
    if (Reason recent = probe.TooNew(); !recent.empty()) return Skip(std::move(recent));
  }
  if (Reason repo = probe.RepositoryProblem(); !repo.empty()) return Skip(std::move(repo));
  for (const CompiledRule* whole : rules.MatchWholeFolder(scope, facts.name)) {
    const int held = probe.FolderGuardHolds(*whole);
    if (held < 0) continue;
    // Evidence of a person's work outweighs any guard: such a folder is walked instead.
    if (Reason evidence = probe.Evidence(); !evidence.empty()) {
      return {Verdict::kWalk, std::move(evidence), nullptr, -1};
    }
    // In a work tree, the project's own ignore rules say whether such a name is output.
    if (Reason unignored = probe.NotIgnored(); !unignored.empty()) {
      return {Verdict::kWalk, std::move(unignored), nullptr, -1};
    }
    Decision remove{Verdict::kRemoveWhole, {}, whole, whole->guards.empty() ? -1 : held};
    // A project's output folder may hold what the project needs, or what a person put there:
    // unless it is all a restore and a build away, its project file decides each file.
    if (const DotNetOutput* output = probe.ProjectOutput()) {
      if (!output->problem().empty()) return Skip(output->problem());
      remove.byFile = !output->GoesWhole(facts.name);
    }
    return remove;
  }
  return {Verdict::kWalk, {}, nullptr, -1};
}

}  // namespace tamsor
