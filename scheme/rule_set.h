// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scheme/scheme.h"

namespace tamsor {

// A condition for a whole-folder rule: an entry named by `glob` beside the folder (in the same
// parent) or inside it. A guard text is one or more of "beside:GLOB" and "inside:GLOB",
// separated by ';'; any one that holds is enough. An empty text needs none.
struct Guard {
  bool inside = false;
  std::u16string glob;
};
// Nothing when the text is not a guard (a whole-folder rule with such a guard never acts).
std::optional<std::vector<Guard>> ParseGuard(std::u16string_view text);

enum class RuleKind {
  kFileType,     // deletes matching files
  kFolder,       // removes a matching folder once it is empty
  kWholeFolder,  // removes a matching folder with all it holds, when its guard holds
  kKeep,         // leaves what it names alone
};

struct CompiledRule {
  RuleKind kind = RuleKind::kFileType;
  std::u16string name;
  bool glob = false;
  bool nocase = false;
  bool checked = false;     // only a checked rule acts (a folder still scopes when unchecked)
  bool forFolders = false;  // names folders (image 0) rather than files
  bool pathGlob = false;    // a keep rule whose glob holds '/': matched on the relative path
  bool anyKind = false;     // a keep rule for files and folders alike
  int scope = -1;           // index of the folder rule it is nested in; -1: everywhere
  std::vector<Guard> guards;
  bool guardValid = true;
  int node = -1;  // the scheme node it was built from
};

// The rules of a scheme, ready for a run. Built from the first top-level node and all below
// it, as the classic snapshot is: a classic scheme (nothing of RuleExtras set) matches exactly
// what MatchFileType and MatchFolderName match.
class RuleSet {
 public:
  RuleSet() = default;
  explicit RuleSet(const Scheme& scheme);

  // The folder rules whose folders hold a directory (sorted). Always empty for an unscoped
  // scheme, where every rule applies everywhere.
  using Scope = std::vector<int>;
  // The scope inside the directory `name` whose parent has the scope `outer`.
  void Enter(const Scope& outer, std::u16string_view name, Scope* inner) const;

  // The first checked file-type rule that deletes the file `name` in a directory of scope `s`.
  const CompiledRule* MatchFile(const Scope& s, std::u16string_view name) const;
  // The first checked folder rule that removes the emptied folder `name` found in a directory
  // of scope `outer`.
  const CompiledRule* MatchFolder(const Scope& outer, std::u16string_view name) const;
  // The checked whole-folder rules naming the folder, for the caller to test their guards.
  std::vector<const CompiledRule*> MatchWholeFolder(const Scope& outer,
                                                    std::u16string_view name) const;
  // The first checked keep rule naming the entry: by its name, or by its path relative to the
  // listed directory (`relPath`, '/'-separated) for a rule with a '/'.
  const CompiledRule* MatchKeep(const Scope& s, std::u16string_view name,
                                std::u16string_view relPath, bool isFolder) const;

  // Adds a checked keep rule that applies everywhere, to files and folders: a glob with a '/'
  // on the path relative to the listed directory, else on the name at any depth.
  void AddKeepGlob(std::u16string glob);

  bool scoped() const { return m_scoped; }
  bool empty() const { return m_rules.empty(); }
  bool hasKeepRules() const { return !m_keep.empty(); }
  bool hasPathKeepRules() const { return m_pathKeeps; }
  const std::vector<CompiledRule>& rules() const { return m_rules; }

 private:
  bool Applies(const CompiledRule& r, const Scope& s) const;
  std::vector<CompiledRule> m_rules;
  std::vector<int> m_files, m_folders, m_whole, m_keep, m_scopes;
  bool m_scoped = false;
  bool m_pathKeeps = false;
};

// Whether a rule names this entry name, whatever its kind: a file-type rule that is no pattern
// compares "*." and the text after the name's last '.'.
bool RuleNamesEntry(const CompiledRule& rule, std::u16string_view name);

}  // namespace tamsor
