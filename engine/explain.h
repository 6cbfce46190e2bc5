// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Why a run would delete or keep one entry, read off a preview's plan.
#pragma once

#include <string>

#include "engine/clean_plan.h"

namespace tamsor {

struct Explanation {
  enum class Kind {
    kDeleted,       // a file-type rule, or a folder rule once it is empty, names it
    kRemovedWhole,  // a whole-folder rule (with the guard that held) names it
    kInsideWhole,   // it goes with `folder`, which a whole-folder rule names
    kKept,          // a rule named it, and `reason` keeps it (or it could not be looked at)
    kNoRule,        // no rule names it; `folder`, when not empty, was walked for `reason`
  };
  Kind kind = Kind::kNoRule;
  std::u16string rule;  // the rule's text, with the guard that held for a whole folder
  std::string folder;   // the folder above it that decided, or explains
  Reason reason;
};

// What the plan does with `path` (spelled as the plan's listed directories are, below one
// of them).
Explanation Explain(const CleanPlan& plan, const std::string& path);

}  // namespace tamsor
