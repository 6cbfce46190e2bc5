// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/plan_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string_view>

#include "platform/dir_walk.h"
#include "platform/text.h"
#include "report/run_text.h"

namespace tamsor {

namespace {

// Compares two paths, each given as the pieces it is made of, without joining them.
int ComparePieces(const std::array<std::string_view, 3>& a,
                  const std::array<std::string_view, 3>& b) {
  // ia and ib are the current pieces, pa and pb the positions inside them.
  std::size_t ia = 0, ib = 0, pa = 0, pb = 0;
  for (;;) {
    while (ia < a.size() && pa == a[ia].size()) ++ia, pa = 0;
    while (ib < b.size() && pb == b[ib].size()) ++ib, pb = 0;
    // Reached once empty and used-up pieces are skipped. The path that ends first sorts first: if
    // only `a` has ended this gives 0 - 1 = -1, and if both have, 0.
    if (ia == a.size() || ib == b.size())
      return (ia == a.size() ? 0 : 1) - (ib == b.size() ? 0 : 1);
    // Compared as unsigned bytes, so UTF-8 letters sort after ASCII, the same order that memcmp
    // and strcmp give.
    const auto ca = static_cast<unsigned char>(a[ia][pa++]);
    const auto cb = static_cast<unsigned char>(b[ib][pb++]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

}  // namespace

// m_order holds entry numbers. Sorting rearranges these and leaves the plan's entries in place.
PlanRows::PlanRows(const CleanPlan& plan) : m_plan(plan), m_order(plan.entries.size()) {
  std::iota(m_order.begin(), m_order.end(), 0u);
}

std::string PlanRows::PathText(std::size_t row) const {
  const PlannedEntry& e = at(row);
  return EscapeForDisplay(m_plan.PathOf(e)) + (e.kind() == kLogFolder ? "/" : "");
}

void PlanRows::Sort(Column column, bool ascending) {
  const std::vector<PlannedEntry>& e = m_plan.entries;
  // Gives each rule its place by name, so that sorting many entries compares numbers, not strings.
  // For rules named c, a, b, byName becomes 1, 2, 0 and ruleRank 2, 0, 1.
  std::vector<std::uint32_t> ruleRank(m_plan.rules.size());
  {
    std::vector<std::uint32_t> byName(m_plan.rules.size());
    std::iota(byName.begin(), byName.end(), 0u);
    std::sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) {
      return m_plan.rules[a].name < m_plan.rules[b].name;
    });
    for (std::uint32_t i = 0; i < byName.size(); ++i) ruleRank[byName[i]] = i;
  }
  // Filled by the first sort and reused by later ones.
  if (m_folderPaths.empty()) {
    m_folderPaths.resize(m_plan.folders.size());
    for (std::uint32_t f = 0; f < m_plan.folders.size(); ++f) {
      m_plan.FolderPath(f, &m_folderPaths[f]);
    }
  }
  const std::string_view separator(&kPathSeparator, 1);
  const auto pieces = [&](const PlannedEntry& entry) {
    const std::string& folder = m_folderPaths[entry.folder];
    // An entry without a name is the listed folder itself, so its path is the folder's alone.
    if (entry.name == kNoIndex) return std::array<std::string_view, 3>{folder, {}, {}};
    // A folder such as "/" already ends in a separator; adding another would give "//name".
    const bool joined = !folder.empty() && IsPathSeparator(folder.back());
    return std::array<std::string_view, 3>{folder, joined ? std::string_view() : separator,
                                           m_plan.NameOf(entry.name)};
  };
  const auto comparePaths = [&](const PlannedEntry& x, const PlannedEntry& y) {
    // In one folder everything before the names is equal, so the names decide.
    if (x.folder == y.folder && x.name != kNoIndex && y.name != kNoIndex) {
      return std::strcmp(m_plan.NameOf(x.name), m_plan.NameOf(y.name));
    }
    // Folders whose paths differ before either ends decide alone.
    const std::string& fx = m_folderPaths[x.folder];
    const std::string& fy = m_folderPaths[y.folder];
    const std::size_t common = std::min(fx.size(), fy.size());
    // Equal here means one folder path begins with the other, which settles nothing yet: "/a" with
    // entry "c" comes after "/a/b" with entry "x", since "/a/c" follows "/a/b/x".
    if (const int c = std::memcmp(fx.data(), fy.data(), common); c != 0) return c;
    return ComparePieces(pieces(x), pieces(y));
  };
  auto less = [&](std::uint32_t a, std::uint32_t b) {
    switch (column) {
      case kSize:
        // Entries of equal size skip the path comparison and fall to the entry number below.
        if (e[a].bytes != e[b].bytes) return e[a].bytes < e[b].bytes;
        break;
      case kRule:
        if (e[a].rule != e[b].rule) return ruleRank[e[a].rule] < ruleRank[e[b].rule];
        // Within one rule, entries are ordered by path.
        [[fallthrough]];
      default:
        if (const int c = comparePaths(e[a], e[b]); c != 0) return c < 0;
    }
    // The entry number breaks remaining ties, so the result is always the same although std::sort
    // is not stable.
    return a < b;
  };
  if (ascending) {
    std::sort(m_order.begin(), m_order.end(), less);
  } else {
    // Swaps the arguments instead of negating the result: a negated `less` would call an element
    // less than itself, which std::sort does not allow.
    std::sort(m_order.begin(), m_order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return less(b, a); });
  }
}

std::u16string PlanRows::SizeText(std::size_t row) const {
  const PlannedEntry& e = at(row);
  if (e.contained >= 0) return SizeWithFilesText(e.bytes, e.contained);
  // A folder without a count of contained files shows no size. The call is qualified because this
  // method hides the free function of the same name.
  return e.kind() == kLogFolder ? std::u16string() : tamsor::SizeText(e.bytes);
}

}  // namespace tamsor
