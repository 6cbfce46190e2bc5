// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <vector>

#include "desktop/row_queue.h"
#include "ui/result_log.h"

namespace tamsor {

// Rows the window takes into the log per timer tick: a tick stays short whatever a run
// produces.
inline constexpr std::size_t kRowsPerTick = 20000;

// The log's rows for what a job queued, in the program's words.
std::vector<LogModel::Row> ShownRows(std::vector<QueuedRow>&& rows);

}  // namespace tamsor
