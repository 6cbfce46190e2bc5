// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include "engine/clean_plan.h"
#include "engine/run_context.h"

namespace tamsor {

// Deletes the plan's entries and nothing else, root by root, through the context's deleter,
// with a row for each. Every entry is reached through directory handles opened from its listed
// directory without following links; one that is gone or is no longer what the preview saw is
// left with a 跳过 row saying why.
void RunPlanEntries(RunContext& ctx, const CleanPlan& plan);

}  // namespace tamsor
