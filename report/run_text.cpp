// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "report/run_text.h"

#include <cstdio>
#include <iterator>

#include "platform/text.h"
#include "report/language.h"

namespace tamsor {

namespace {

bool English() {
  return CurrentLanguage() == Language::kEnglish;
}

std::u16string Number(long long v) {
  return AsciiToUtf16(std::to_string(v));
}

}  // namespace

std::u16string_view KindText(RowKind kind) {
  if (English()) return kind == kLogFolder ? u"folder" : u"file";
  return kind == kLogFolder ? u"文件夹" : u"文件";
}

std::u16string RowKindText(RowKind kind, long long contained) {
  std::u16string text(KindText(kind));
  if (kind == kLogFolder && contained >= 0) {
    text += English() ? u" (whole, " + Number(contained) + (contained == 1 ? u" file)" : u" files)")
                      : u"（整个，含 " + Number(contained) + u" 个文件）";
  }
  return text;
}

std::u16string_view OutcomeText(Outcome outcome) {
  if (English()) {
    switch (outcome) {
      case kOutcomeSucceeded:
        return u"deleted";
      case kOutcomePreview:
        return u"preview";
      case kOutcomeSkipped:
        return u"skipped";
      default:
        return u"failed";
    }
  }
  switch (outcome) {
    case kOutcomeSucceeded:
      return u"成功";
    case kOutcomePreview:
      return u"预览";
    case kOutcomeSkipped:
      return u"跳过";
    default:
      return u"失败";
  }
}

std::u16string FormatSummary(const CleanStats& s) {
  auto n = Number;
  if (English()) {
    std::u16string text = u"Files and folders: " + n(s.total) + u" (folders: " + n(s.folders) +
                          u", files: " + n(s.files) + u"); succeeded: " + n(s.succeeded) +
                          u", failed: " + n(s.failed);
    if (s.skipped > 0) text += u", skipped: " + n(s.skipped);
    return text + u".";
  }
  std::u16string text = u"共删除文件和目录：" + n(s.total) + u" 个， 文件夹：" + n(s.folders) +
                        u" 个、文件：" + n(s.files) + u" 个；成功：" + n(s.succeeded) +
                        u" 个、失败：" + n(s.failed) + u" 个；";
  // What was left alone on purpose is said too, when there was any.
  if (s.skipped > 0) text += u"跳过：" + n(s.skipped) + u" 个；";
  return text;
}

std::u16string SizeText(long long bytes) {
  if (bytes < 1024) return Number(bytes) + (English() ? u" bytes" : u" 字节");
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes) / 1024.0;
  std::size_t unit = 0;
  while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
    value /= 1024.0;
    ++unit;
  }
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

}  // namespace tamsor
