// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "report/run_text.h"

#include <cstdio>
#include <iterator>

#include "platform/text.h"
#include "report/language.h"

namespace tamsor {

namespace {

// The language is looked up on every call and nothing is kept here, so a function below that asks
// twice relies on the answer staying the same while it runs.
bool English() {
  return CurrentLanguage() == Language::kEnglish;
}

// Plain decimal digits without grouping, with a minus sign for a negative value: 12345 gives
// "12345". to_string yields only ASCII for integers, so the ASCII conversion is enough.
std::u16string Number(long long v) {
  return AsciiToUtf16(std::to_string(v));
}

}  // namespace

// Anything other than kLogFolder reads as a file. The views point at string literals, so a caller
// may hold them for as long as it likes.
std::u16string_view KindText(RowKind kind) {
  if (English()) return kind == kLogFolder ? u"folder" : u"file";
  return kind == kLogFolder ? u"文件夹" : u"文件";
}

std::u16string RowKindText(RowKind kind, long long contained) {
  std::u16string text(KindText(kind));
  // A negative count means that no count is to be shown, while zero is a real one: a folder with
  // -1 stays "folder", with 0 it becomes "folder (whole, 0 files)". For a file the count is
  // ignored.
  if (kind == kLogFolder && contained >= 0) {
    text += English() ? u" (whole, " + Number(contained) + (contained == 1 ? u" file)" : u" files)")
                      : u"（整个，含 " + Number(contained) + u" 个文件）";
  }
  return text;
}

std::u16string_view OutcomeText(Outcome outcome, bool intoTrash) {
  // Only a success is worded differently for the trash. A preview row still says "would delete",
  // even when the run would go to the trash.
  if (!intoTrash || outcome != kOutcomeSucceeded) return OutcomeText(outcome);
  return English() ? u"moved to the trash" : u"移到回收站";
}

std::u16string_view OutcomeText(Outcome outcome) {
  if (English()) {
    switch (outcome) {
      case kOutcomeSucceeded:
        return u"deleted";
      case kOutcomePreview:
        return u"would delete";
      case kOutcomeSkipped:
        return u"skipped";
      case kOutcomeRestored:
        return u"put back";
      // An outcome without a case of its own reads as failed, so a new enum value needs a case
      // here and in the Chinese switch below.
      default:
        return u"failed";
    }
  }
  switch (outcome) {
    case kOutcomeSucceeded:
      return u"成功";
    case kOutcomePreview:
      return u"将删除";
    case kOutcomeSkipped:
      return u"跳过";
    case kOutcomeRestored:
      return u"已还原";
    default:
      return u"失败";
  }
}

std::u16string FormatSummary(const CleanStats& s, bool exactBytes) {
  auto n = Number;
  // Worked out once, ahead of the branches, so that the dry run and the real run in either
  // language state the size in the same form.
  const std::u16string size = exactBytes ? ByteCountText(s.bytes) : SizeText(s.bytes);
  if (s.dryRun) {
    // Nothing went: what would, and how much room that would make.
    const bool breakdown = s.failed == 0;
    if (English()) {
      std::u16string text = u"Would free " + size + u" in " + n(s.succeeded) +
                            (s.succeeded == 1 ? u" entry" : u" entries");
      // The split into folders and files is given only when nothing failed. Three entries without
      // a failure read "in 3 entries (folders: 1, files: 2)"; with one failure the bracket goes
      // and "; failed: 1" follows.
      if (breakdown) text += u" (folders: " + n(s.folders) + u", files: " + n(s.files) + u")";
      if (s.failed > 0) text += u"; failed: " + n(s.failed);
      if (s.skipped > 0) text += u"; skipped: " + n(s.skipped);
      return text + u".";
    }
    std::u16string text = u"将释放 " + size + u"，共 " + n(s.succeeded) + u" 项";
    if (breakdown) text += u"（文件夹：" + n(s.folders) + u" 个、文件：" + n(s.files) + u" 个）";
    if (s.failed > 0) text += u"；失败：" + n(s.failed) + u" 个";
    if (s.skipped > 0) text += u"；跳过：" + n(s.skipped) + u" 个";
    return text + u"；";
  }
  // The wording follows the mode stored in the stats, whereas RunStatusText is told the mode by
  // its caller.
  const bool trash = s.mode == DeleteMode::kTrash;
  if (English()) {
    std::u16string text = u"Files and folders: " + n(s.total) + u" (folders: " + n(s.folders) +
                          u", files: " + n(s.files) + u"); succeeded: " + n(s.succeeded) +
                          u", failed: " + n(s.failed) +
                          (trash ? u"; moved " + size + u" to the trash" : u"; freed " + size);
    // Failures are stated above even when there are none; skipped entries appear only when there
    // were some.
    if (s.skipped > 0) text += u"; skipped: " + n(s.skipped);
    return text + u".";
  }
  std::u16string text = u"共删除文件和目录：" + n(s.total) + u" 个， 文件夹：" + n(s.folders) +
                        u" 个、文件：" + n(s.files) + u" 个；成功：" + n(s.succeeded) +
                        u" 个、失败：" + n(s.failed) + u" 个；" +
                        (trash ? u"移到回收站：" : u"释放：") + size + u"；";
  // What was left alone on purpose is said too, when there was any.
  if (s.skipped > 0) text += u"跳过：" + n(s.skipped) + u" 个；";
  return text;
}

std::u16string ByteCountText(long long bytes) {
  return Number(bytes) + (English() ? (bytes == 1 ? u" byte" : u" bytes") : u" 字节");
}

std::u16string SizeText(long long bytes) {
  // Small sizes, and negative ones, leave here as whole bytes, so the code below starts from at
  // least 1 KiB and unit 0 can be KiB.
  if (bytes < 1024) return ByteCountText(bytes);
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes) / 1024.0;
  std::size_t unit = 0;
  // The second condition stops at the last unit, so a huge size stays in TiB with a large number.
  // For 5242880 bytes the value starts at 5120 KiB, is divided once to 5, and gives "5.00 MiB".
  while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
    value /= 1024.0;
    ++unit;
  }
  // The largest 64-bit size prints as "8388608.00 TiB", which fits with room to spare.
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %s", value, kUnits[unit]);
  return AsciiToUtf16(text);
}

std::u16string FormatUndoSummary(const UndoStats& s) {
  auto n = Number;
  if (English()) {
    return u"Files and folders put back: " + n(s.restored) + u"; failed: " + n(s.failed) +
           u"; no longer in the trash: " + n(s.gone) + u".";
  }
  return u"共恢复文件和目录：" + n(s.restored) + u" 个；失败：" + n(s.failed) +
         u" 个；已不在回收站：" + n(s.gone) + u" 个；";
}

std::u16string FormatEmptySummary(const EmptyStats& s) {
  auto n = Number;
  if (English()) {
    return u"Emptied from the trash: " + n(s.emptied) +
           (s.emptied == 1 ? u" entry, " : u" entries, ") + SizeText(s.bytes) + u"; failed: " +
           n(s.failed);
  }
  return u"已从回收站永久删除：" + n(s.emptied) + u" 项，" + SizeText(s.bytes) + u"；失败：" +
         n(s.failed) + u" 项";
}

std::u16string CountText(long long n, RowKind kind) {
  if (English()) {
    // English takes the singular for exactly 1, so zero gives "0 files". Chinese needs no such
    // choice.
    return Number(n) + (kind == kLogFolder ? (n == 1 ? u" folder" : u" folders")
                                           : (n == 1 ? u" file" : u" files"));
  }
  return Number(n) + (kind == kLogFolder ? u" 个文件夹" : u" 个文件");
}

std::u16string SizeWithFilesText(long long bytes, long long files) {
  const std::u16string held = CountText(files, kLogFile);
  return SizeText(bytes) + (English() ? u" (" + held + u")" : u"（" + held + u"）");
}

std::u16string PlanTotalsText(const PlanTotals& t, bool inAll) {
  const std::u16string counts =
      CountText(t.files, kLogFile) + (English() ? u", " : u"、") + CountText(t.folders, kLogFolder);
  // The languages part here because English puts "in all" after the size, while Chinese puts its
  // word before it.
  if (English()) return counts + u", " + SizeText(t.bytes) + (inAll ? u" in all" : u"");
  return counts + (inAll ? u"，共 " : u"，") + SizeText(t.bytes);
}

namespace {

// "；跳过 2 个；另有 1 处无法清理，原因见日志", or nothing when the preview met neither.
std::u16string LeftOutText(const CleanPlan& plan) {
  // Files and folders that failed are added into one number, since the sentence doesn't tell them
  // apart.
  const long long failed = plan.failed.files + plan.failed.folders;
  std::u16string text;
  if (English()) {
    if (plan.skipped > 0) text += u"; " + Number(plan.skipped) + u" skipped";
    if (failed > 0) text += u"; " + Number(failed) + u" could not be cleaned";
    // The pointer to the log is added only when a count came before it. Two skipped and one failed
    // give "; 2 skipped; 1 could not be cleaned (see the log)". The leading separator lets callers
    // append the result directly, even when it is empty.
    if (!text.empty()) text += u" (see the log)";
    return text;
  }
  if (plan.skipped > 0) text += u"；跳过 " + Number(plan.skipped) + u" 个";
  if (failed > 0) text += u"；另有 " + Number(failed) + u" 处无法清理";
  if (!text.empty()) text += u"，原因见日志";
  return text;
}

}  // namespace

std::u16string PreviewTotalsText(const CleanPlan& plan) {
  return (English() ? u"In all: " : u"共 ") + PlanTotalsText(plan.totals) + LeftOutText(plan);
}

std::u16string PreviewStatusText(const CleanPlan& plan) {
  return (English() ? u"Preview: " : u"预览：") + PlanTotalsText(plan.totals) + LeftOutText(plan);
}

std::u16string RunStatusText(const CleanStats& s, bool stopped, DeleteMode mode, double seconds) {
  char secondsText[32];
  std::snprintf(secondsText, sizeof secondsText, "%.1f", seconds);
  const std::u16string took = AsciiToUtf16(secondsText);
  const bool trash = mode == DeleteMode::kTrash;
  if (English()) {
    std::u16string text = (stopped ? u"Stopped: " : u"Done: ") + CountText(s.files, kLogFile) +
                          u", " + CountText(s.folders, kLogFolder) + u"; " + Number(s.succeeded) +
                          u" succeeded, " + Number(s.failed) + u" failed";
    if (s.skipped > 0) text += u", " + Number(s.skipped) + u" skipped";
    text += u"; " + SizeText(s.bytes) + (trash ? u" moved to the trash" : u" freed");
    // Singular or plural is decided by the rounded text, not the raw seconds, so it agrees with
    // what is shown: 0.96 prints as "1.0 second" and 1.06 as "1.1 seconds".
    return text + u", in " + took + (took == u"1.0" ? u" second" : u" seconds");
  }
  std::u16string text = (stopped ? u"已停止：文件 " : u"完成：文件 ") + Number(s.files) +
                        u" 个、文件夹 " + Number(s.folders) + u" 个，成功 " + Number(s.succeeded) +
                        u" 个、失败 " + Number(s.failed) + u" 个";
  if (s.skipped > 0) text += u"、跳过 " + Number(s.skipped) + u" 个";
  text += (trash ? u"，移到回收站 " : u"，释放 ") + SizeText(s.bytes);
  return text + u"，用时 " + took + u" 秒";
}

}  // namespace tamsor
