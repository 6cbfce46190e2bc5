// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>
#include <string_view>

#include "engine/run_types.h"
#include "engine/undo.h"

// The program's words for what a run and an undo report, shared by the desktop program and
// the command line, in the process's language (report/language.h).
namespace tamsor {

std::u16string_view KindText(RowKind kind);  // "文件" / "文件夹"
// The kind column of a row: KindText, and for a folder removed whole the files it held.
std::u16string RowKindText(RowKind kind, long long contained);
std::u16string_view OutcomeText(Outcome outcome);  // "成功" / "失败" / "预览" / "跳过"
// The summary line of a run.
std::u16string FormatSummary(const CleanStats& stats);
// A size as people read it: "512 bytes", else two decimals of KiB, MiB, GiB or TiB.
std::u16string SizeText(long long bytes);
// The summary line of an undo.
std::u16string FormatUndoSummary(const UndoStats& stats);

}  // namespace tamsor
