// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "scheme/rule_set.h"

#include <algorithm>

#include "scheme/glob.h"

namespace tamsor {

namespace {

// Compiles a scheme into a flat list of rules and answers which of them name a given file or
// folder. The constructor walks the nodes in order, parses guards with ParseGuard and sorts the
// rule indices into lists by kind, which the matching methods scan from the front, so the scheme's
// order decides. Enter is called on the way down a directory tree and yields the sorted scope that
// the matching methods then take. Matches are pointers into m_rules, so AddKeepGlob belongs before
// matching: growing the vector can leave earlier pointers dangling.
bool SameText(std::u16string_view a, std::u16string_view b, bool nocase) {
  if (a.size() != b.size()) return false;
  if (!nocase) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i])) return false;
  }
  return true;
}

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

// The parts between the separators (an empty text gives one empty part).
std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string_view> parts;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t end = text.find(separator, pos);
    parts.push_back(text.substr(pos, end == std::u16string_view::npos ? end : end - pos));
    if (end == std::u16string_view::npos) return parts;
    pos = end + 1;
  }
}

}  // namespace

// A text that is empty or holds only blanks and ';' gives an empty list, meaning no condition,
// whereas nullopt marks a text that is not a guard; one bad test rejects all alternatives.
// "beside:a|b & not-inside:c; cache-elsewhere" gives two guards, the first with two tests, of
// which the first holds two globs.
std::optional<std::vector<Guard>> ParseGuard(std::u16string_view text) {
  struct Name {
    std::u16string_view word;
    GuardTestKind kind;
    bool takesGlobs;
  };
  static constexpr Name kNames[] = {
      {u"beside", GuardTestKind::kBeside, true},
      {u"inside", GuardTestKind::kInside, true},
      {u"not-beside", GuardTestKind::kNotBeside, true},
      {u"not-inside", GuardTestKind::kNotInside, true},
      {u"only", GuardTestKind::kOnly, true},
      {u"under", GuardTestKind::kUnder, true},
      {u"cache-elsewhere", GuardTestKind::kCacheElsewhere, false},
      {u"written-by", GuardTestKind::kWrittenBy, true},
  };
  std::vector<Guard> guards;
  for (const std::u16string_view alternative : Split(text, u';')) {
    if (Trim(alternative).empty()) continue;
    Guard g;
    g.text = Trim(alternative);
    for (const std::u16string_view part : Split(alternative, u'&')) {
      const std::u16string_view test = Trim(part);
      GuardTest t;
      bool known = false;
      for (const Name& n : kNames) {
        if (!n.takesGlobs) {
          if (test != n.word) continue;
          t.kind = n.kind;
          known = true;
          break;
        }
        // The length test comes first, so the ':' is looked up inside the text. "inside:" passes
        // here, but its one empty glob is rejected below.
        if (test.size() <= n.word.size() || !test.starts_with(n.word) ||
            test[n.word.size()] != u':') {
          continue;
        }
        t.kind = n.kind;
        known = true;
        for (const std::u16string_view glob : Split(test.substr(n.word.size() + 1), u'|')) {
          const std::u16string_view trimmed = Trim(glob);
          // A marker is an entry of one folder, never a path nor the folder itself or its
          // parent.
          if (trimmed.empty() || trimmed.find(u'/') != std::u16string_view::npos ||
              trimmed == u"." || trimmed == u"..") {
            return std::nullopt;
          }
          t.globs.emplace_back(trimmed);
        }
        break;
      }
      if (!known) return std::nullopt;
      // Here the globs are a closed list of generator words, compared exactly, so neither "CMake"
      // nor "*" is accepted.
      if (t.kind == GuardTestKind::kWrittenBy) {
        for (const std::u16string& generator : t.globs) {
          if (generator != u"cmake" && generator != u"qt" && generator != u"autotools") {
            return std::nullopt;
          }
        }
      }
      g.tests.push_back(std::move(t));
    }
    guards.push_back(std::move(g));
  }
  return guards;
}

bool RuleNamesEntry(const CompiledRule& r, std::u16string_view name) {
  if (r.glob) return GlobMatch(r.name, name, r.nocase);
  if (r.forFolders) return SameText(r.name, name, r.nocase);
  // The classic comparison: "*." and what follows the last '.'; no '.', no match.
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos || r.name.size() < 2 || r.name[0] != u'*' ||
      r.name[1] != u'.') {
    return false;
  }
  // For the rule "*.gz" and the name "a.tar.gz" this compares "gz" with "gz". A rule "*.tar.gz"
  // cannot match that name, since only the text after the name's last dot is compared.
  return SameText(std::u16string_view(r.name).substr(2), name.substr(dot + 1), r.nocase);
}

RuleSet::RuleSet(const Scheme& scheme, bool scopeAlways) {
  const std::vector<SchemeNode>& nodes = scheme.nodes;
  if (nodes.empty()) return;
  m_scoped = nodes[0].extras.scoped || scopeAlways;
  // The first node's subtree is contiguous, so this takes in that node and all below it.
  // `descendants` must already have been counted, as PropagateChecks does.
  const std::size_t end = 1 + static_cast<std::size_t>(nodes[0].descendants);
  std::vector<int> ruleOf(end, -1);
  for (std::size_t i = 0; i < end && i < nodes.size(); ++i) {
    const SchemeNode& n = nodes[i];
    // What the classic snapshot leaves out never matches; its children still can.
    if (n.name.empty() || n.name.size() > kRuleNameMax) continue;
    // A scoped scheme's first node is its title, not a rule.
    if (m_scoped && i == 0) continue;
    CompiledRule r;
    r.node = static_cast<int>(i);
    r.name = n.name;
    r.forFolders = n.Kind() == NodeKind::kFolder;
    r.glob = n.extras.pattern;
    r.nocase = n.extras.nocase;
    // A leaf keeps its stored number in ruleCheck, so a 2 does not count as checked here.
    r.checked = n.ruleCheck == 1;
    if (n.extras.keep) {
      r.kind = RuleKind::kKeep;
      r.pathGlob = n.name.find(u'/') != std::u16string::npos;
      r.glob = true;
    } else if (!r.forFolders) {
      r.kind = RuleKind::kFileType;
    } else if (n.extras.whole) {
      r.kind = RuleKind::kWholeFolder;
    } else {
      r.kind = RuleKind::kFolder;
    }
    if (r.kind == RuleKind::kFileType || r.kind == RuleKind::kWholeFolder) {
      const auto guards = ParseGuard(n.extras.guard);
      // A rule with an unreadable guard is still stored, but MatchFile and MatchWholeFolder pass
      // over it.
      r.guardValid = guards.has_value();
      if (guards) r.guards = *guards;
    }
    if (m_scoped && i > 0) {
      // The nearest folder rule above, the first node not counting.
      for (int p = n.parent; p > 0; p = nodes[static_cast<std::size_t>(p)].parent) {
        if (ruleOf[static_cast<std::size_t>(p)] >= 0 &&
            m_rules[static_cast<std::size_t>(ruleOf[static_cast<std::size_t>(p)])].forFolders) {
          r.scope = ruleOf[static_cast<std::size_t>(p)];
          break;
        }
      }
    }
    const int index = static_cast<int>(m_rules.size());
    ruleOf[i] = index;
    switch (r.kind) {
      case RuleKind::kFileType:
        if (r.checked) m_files.push_back(index);
        break;
      case RuleKind::kFolder:
        if (r.checked) m_folders.push_back(index);
        break;
      case RuleKind::kWholeFolder:
        if (r.checked) m_whole.push_back(index);
        break;
      case RuleKind::kKeep:
        if (r.checked) m_keep.push_back(index);
        if (r.checked && r.pathGlob) m_pathKeeps = true;
        break;
    }
    // An unchecked folder rule goes in as well: it removes nothing itself but still limits the
    // rules nested in it.
    if (m_scoped && r.forFolders && r.kind != RuleKind::kKeep) m_scopes.push_back(index);
    m_rules.push_back(std::move(r));
  }
}

void RuleSet::AddKeepGlob(std::u16string glob, bool asPath) {
  CompiledRule r;
  r.kind = RuleKind::kKeep;
  r.glob = true;
  r.checked = true;
  r.anyKind = true;
  // Has to read the glob before it is moved into the rule below.
  r.pathGlob = asPath || glob.find(u'/') != std::u16string::npos;
  if (r.pathGlob) m_pathKeeps = true;
  r.name = std::move(glob);
  m_keep.push_back(static_cast<int>(m_rules.size()));
  m_rules.push_back(std::move(r));
}

// The binary search depends on the scope being sorted, which Enter preserves.
bool RuleSet::Applies(const CompiledRule& r, const Scope& s) const {
  return r.scope < 0 || std::binary_search(s.begin(), s.end(), r.scope);
}

// `inner` must not be the same object as `outer`. Each rule is tested against the unchanged outer
// scope, so a rule nested in one that this very directory satisfies has to wait for the next
// directory down: with "obj" nested in "build", the path build/obj yields first {build} and then
// {build, obj}.
void RuleSet::Enter(const Scope& outer, std::u16string_view name, Scope* inner) const {
  *inner = outer;
  if (!m_scoped) return;
  for (const int i : m_scopes) {
    const CompiledRule& r = m_rules[static_cast<std::size_t>(i)];
    if (Applies(r, outer) && RuleNamesEntry(r, name) &&
        !std::binary_search(inner->begin(), inner->end(), i)) {
      inner->insert(std::upper_bound(inner->begin(), inner->end(), i), i);
    }
  }
}

const CompiledRule* RuleSet::MatchFile(const Scope& s, std::u16string_view name,
                                       const CompiledRule* after) const {
  for (const int i : m_files) {
    const CompiledRule& r = m_rules[static_cast<std::size_t>(i)];
    // Skips up to and including `after`, found by address, so it must be a pointer from an earlier
    // call on this same set. A caller whose guard test failed can go on from there.
    if (after) {
      if (&r == after) after = nullptr;
      continue;
    }
    if (r.guardValid && Applies(r, s) && RuleNamesEntry(r, name)) return &r;
  }
  return nullptr;
}

const CompiledRule* RuleSet::MatchFolder(const Scope& outer, std::u16string_view name) const {
  for (const int i : m_folders) {
    const CompiledRule& r = m_rules[static_cast<std::size_t>(i)];
    if (Applies(r, outer) && RuleNamesEntry(r, name)) return &r;
  }
  return nullptr;
}

std::vector<const CompiledRule*> RuleSet::MatchWholeFolder(const Scope& outer,
                                                           std::u16string_view name) const {
  // All matches are collected, not just the first, because their guards may differ and are still
  // to be tested.
  std::vector<const CompiledRule*> found;
  for (const int i : m_whole) {
    const CompiledRule& r = m_rules[static_cast<std::size_t>(i)];
    if (r.guardValid && Applies(r, outer) && RuleNamesEntry(r, name)) found.push_back(&r);
  }
  return found;
}

const CompiledRule* RuleSet::MatchKeep(const Scope& s, std::u16string_view name,
                                       std::u16string_view relPath, bool isFolder) const {
  for (const int i : m_keep) {
    const CompiledRule& r = m_rules[static_cast<std::size_t>(i)];
    if (!Applies(r, s)) continue;
    // A path rule compares the relative path and ignores isFolder; a name rule must also agree on
    // file or folder unless it is for both.
    if (r.pathGlob) {
      if (PathGlobMatch(r.name, relPath, r.nocase)) return &r;
    } else if ((r.anyKind || r.forFolders == isFolder) && GlobMatch(r.name, name, r.nocase)) {
      return &r;
    }
  }
  return nullptr;
}

}  // namespace tamsor
