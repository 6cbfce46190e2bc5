// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "report/run_text.h"

#include "platform/text.h"

namespace tamsor {

std::u16string_view KindText(RowKind kind) {
  return kind == kLogFolder ? u"文件夹" : u"文件";
}

std::u16string RowKindText(RowKind kind, long long contained) {
  std::u16string text(KindText(kind));
  if (kind == kLogFolder && contained >= 0) {
    text += u"（整个，含 " + AsciiToUtf16(std::to_string(contained)) + u" 个文件）";
  }
  return text;
}

std::u16string_view OutcomeText(Outcome outcome) {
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
  auto n = [](long long v) { return AsciiToUtf16(std::to_string(v)); };
  std::u16string text = u"共删除文件和目录：" + n(s.total) + u" 个， 文件夹：" + n(s.folders) +
                        u" 个、文件：" + n(s.files) + u" 个；成功：" + n(s.succeeded) +
                        u" 个、失败：" + n(s.failed) + u" 个；";
  // What was left alone on purpose is said too, when there was any.
  if (s.skipped > 0) text += u"跳过：" + n(s.skipped) + u" 个；";
  return text;
}

std::u16string FormatUndoSummary(const UndoStats& s) {
  auto n = [](long long v) { return AsciiToUtf16(std::to_string(v)); };
  return u"共恢复文件和目录：" + n(s.restored) + u" 个；失败：" + n(s.failed) +
         u" 个；已不在回收站：" + n(s.gone) + u" 个；";
}

}  // namespace tamsor
