// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>
#include <string_view>

#include "engine/run_types.h"
#include "engine/trash_empty.h"
#include "engine/undo.h"

// The program's words for what a run and an undo report, shared by the desktop program and
// the command line, in the process's language (report/language.h).
namespace tamsor {

std::u16string_view KindText(RowKind kind);  // "文件" / "文件夹"
// The kind column of a row: KindText, and for a folder removed whole the files it held.
std::u16string RowKindText(RowKind kind, long long contained);
std::u16string_view OutcomeText(Outcome outcome);  // "成功" / "失败" / "将删除" / "跳过"
// The same for a row of a run into the trash, where what went was moved there.
std::u16string_view OutcomeText(Outcome outcome, bool intoTrash);
// The summary line of a run: what it counted and what it freed or moved to the trash; of a dry
// run, what it would free. The size is exact with `exactBytes`, else as SizeText says it.
std::u16string FormatSummary(const CleanStats& stats, bool exactBytes = false);
// A size as people read it: "512 bytes", else two decimals of KiB, MiB, GiB or TiB.
std::u16string SizeText(long long bytes);
// A size to the byte: "1536 bytes" / "1536 字节".
std::u16string ByteCountText(long long bytes);
// The summary line of an undo.
std::u16string FormatUndoSummary(const UndoStats& stats);
// The summary line of emptying the trash of what runs moved there.
std::u16string FormatEmptySummary(const EmptyStats& stats);

// "3 个文件" / "3 files", "1 file".
std::u16string CountText(long long n, RowKind kind);
// A folder removed whole: its size and the files it holds ("2.00 KiB（3 个文件）").
std::u16string SizeWithFilesText(long long bytes, long long files);
// What a plan or a part of it holds: "3 个文件、1 个文件夹，2.00 KiB"; `inAll` says the size is
// the whole ("…，共 2.00 KiB").
std::u16string PlanTotalsText(const PlanTotals& totals, bool inAll = false);
// The preview's totals with what it left alone and could not look at, as its window shows
// them ("共 …；跳过 2 个；另有 1 处无法清理，原因见日志").
std::u16string PreviewTotalsText(const CleanPlan& plan);
// The status line after a preview.
std::u16string PreviewStatusText(const CleanPlan& plan);
// The status line after a run: whether it was stopped, what it counted, what it freed or moved
// to the trash, and how long it took.
std::u16string RunStatusText(const CleanStats& stats, bool stopped, DeleteMode mode,
                             double seconds);

}  // namespace tamsor
