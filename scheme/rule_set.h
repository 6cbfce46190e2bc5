// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scheme/scheme.h"

namespace tamsor {

// When a whole-folder or file-type rule may act. A guard text is alternatives separated by
// ';', any one of which is enough; an alternative is tests joined by '&', all of which must
// hold; a test is a kind, ':' and one or more globs separated by '|':
//   beside:GLOB      some other entry of the same parent is named so
//   inside:GLOB      (a folder) some entry at its top is named so
//   not-beside:GLOB, not-inside:GLOB   no such entry
//   only:GLOB        (a folder) every entry at its top is named so; an empty folder too
//   under:GLOB       some folder between the listed directory and the entry is named so
//   cache-elsewhere  (a folder) its CMakeCache.txt names a source folder outside it (made on a
//                    system of another kind: it holds CMakeFiles/ too)
//   written-by:GEN   (a file) its first lines say the generator wrote it: cmake, qt (qmake,
//                    moc, uic, rcc) or autotools (automake, configure, config.status, libtool)
// In a glob of beside:, "{stem}" stands for the entry's name without its last extension
// ("beside:{stem}.py" for "m.pyc"). An empty text needs nothing.
enum class GuardTestKind {
  kBeside,
  kInside,
  kNotBeside,
  kNotInside,
  kOnly,
  kUnder,
  kCacheElsewhere,
  kWrittenBy,
};
struct GuardTest {
  GuardTestKind kind = GuardTestKind::kBeside;
  std::vector<std::u16string> globs;
};
// One alternative: every test holds.
struct Guard {
  std::vector<GuardTest> tests;
  std::u16string text;  // as written, for telling which alternative held
};
// Nothing when the text is not a guard (a rule with such a guard never acts).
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
  bool checked = false;       // only a checked rule acts (a folder still scopes when unchecked)
  bool forFolders = false;    // names folders (image 0) rather than files
  bool pathGlob = false;      // a keep rule whose glob holds '/': matched on the relative path
  bool anyKind = false;       // a keep rule for files and folders alike
  int scope = -1;             // index of the folder rule it is nested in; -1: everywhere
  std::vector<Guard> guards;  // alternatives; none: no condition
  bool guardValid = true;     // false: the guard text is none, and the rule never acts
  int node = -1;              // the scheme node it was built from
};

// The rules of a scheme, ready for a run. Built from the first top-level node and all below
// it, as the classic snapshot is: a classic scheme (nothing of RuleExtras set) matches exactly
// what MatchFileType and MatchFolderName match.
class RuleSet {
 public:
  RuleSet() = default;
  // scopeAlways: rules below a folder rule apply only inside that folder even when the scheme
  // does not say "scoped" (its first node is then a title, as in a scoped scheme).
  explicit RuleSet(const Scheme& scheme, bool scopeAlways = false);

  // The folder rules whose folders hold a directory (sorted). Always empty for an unscoped
  // scheme, where every rule applies everywhere.
  using Scope = std::vector<int>;
  // The scope inside the directory `name` whose parent has the scope `outer`.
  void Enter(const Scope& outer, std::u16string_view name, Scope* inner) const;

  // The first checked file-type rule after `after` (nullptr: from the start) naming the file
  // `name` in a directory of scope `s`; its guard, if any, is for the caller to test.
  const CompiledRule* MatchFile(const Scope& s, std::u16string_view name,
                                const CompiledRule* after = nullptr) const;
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
  // (or any, with asPath) on the path relative to the listed directory, else on the name at
  // any depth.
  void AddKeepGlob(std::u16string glob, bool asPath = false);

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
