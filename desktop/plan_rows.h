// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/clean_plan.h"

namespace tamsor {

// A plan's entries as the preview before a run lists them: an order over the plan that sorts
// by path, size or rule without moving the plan, so a million rows sort in about a second.
class PlanRows {
 public:
  enum Column { kPath, kSize, kRule, kColumns };

  explicit PlanRows(const CleanPlan& plan);
  std::size_t size() const { return m_order.size(); }
  const PlannedEntry& at(std::size_t row) const { return m_plan.entries[m_order[row]]; }
  // Ties keep the order a run deletes in, so a sort is the same every time.
  void Sort(Column column, bool ascending);
  // The row's path as shown: escaped for display, a folder with '/' after it.
  std::string PathText(std::size_t row) const;
  const std::u16string& RuleText(std::size_t row) const { return m_plan.rules[at(row).rule].name; }
  // The size column: a file's size, a folder removed whole with the files it holds, nothing
  // for an emptied folder.
  std::u16string SizeText(std::size_t row) const;

 private:
  const CleanPlan& m_plan;
  std::vector<std::uint32_t> m_order;
  std::vector<std::string> m_folderPaths;  // made for the first sort by path
};

}  // namespace tamsor
