// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "report/scheme_text.h"

#include "platform/text.h"
#include "report/language.h"

namespace tamsor {

// Turns a built-in scheme's UTF-8 texts into UTF-16 for display, asking for the language on each
// call; any language but English gets the Chinese wording.
std::u16string BuiltinTitle(const BuiltinScheme& scheme) {
  return CurrentLanguage() == Language::kEnglish ? u"Built-in: " + Utf8ToUtf16(scheme.title)
                                                 : u"内置方案：" + Utf8ToUtf16(scheme.chineseTitle);
}

// No prefix is added here, unlike the title. The Chinese summaries take several bytes a character,
// so they need real decoding, not a byte-by-byte widening.
std::u16string BuiltinSummary(const BuiltinScheme& scheme) {
  return Utf8ToUtf16(CurrentLanguage() == Language::kEnglish ? scheme.summary
                                                             : scheme.chineseSummary);
}

}  // namespace tamsor
