// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "report/language.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/text.h"

namespace tamsor {

namespace {

// Holds the language in use for the whole process, Chinese until SetLanguage is called.
// ChooseLanguage prefers a stored choice and falls back to the locale, but only returns its
// answer: a caller must pass it to SetLanguage before CurrentLanguage reports it.
std::atomic<Language> g_language{Language::kChinese};

// A separator or the end must follow the two letters: "zh_CN" and "ZH" match, "zha" does not.
bool IsChinese(std::string_view locale) {
  return locale.size() >= 2 && (locale[0] == 'z' || locale[0] == 'Z') &&
         (locale[1] == 'h' || locale[1] == 'H') &&
         (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.' ||
          locale[2] == '@');
}

}  // namespace

std::optional<Language> ParseLanguage(std::u16string_view stored) {
  if (stored == u"zh") return Language::kChinese;
  if (stored == u"en") return Language::kEnglish;
  return std::nullopt;
}

Language LocaleLanguage(const std::function<const char*(const char*)>& getenv) {
  auto get = [&getenv](const char* name) -> std::string_view {
    const char* v = getenv ? getenv(name) : std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
  };
  std::string_view locale;
  // The first variable that is not empty decides; one set to an empty string counts as unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = get(name);
    if (!locale.empty()) break;
  }
  // The system is asked only when no lookup was passed in, so a caller's own lookup fully decides
  // the result.
  if (locale.empty() && !getenv) {
    if (const std::optional<bool> chinese = SystemLanguageIsChinese()) {
      return *chinese ? Language::kChinese : Language::kEnglish;
    }
  }
  // As gettext: the C locale speaks English whatever LANGUAGE says; else LANGUAGE's first
  // choice comes first.
  if (locale.empty() || locale == "C" || locale.starts_with("C.") || locale == "POSIX") {
    return Language::kEnglish;
  }
  const std::string_view priority = get("LANGUAGE");
  // Without a colon, find gives npos and the whole value is taken. With LANG=zh_CN.UTF-8 and
  // LANGUAGE=en:zh, first is "en" and the result is English.
  const std::string_view first = priority.substr(0, priority.find(':'));
  return IsChinese(first.empty() ? locale : first) ? Language::kChinese : Language::kEnglish;
}

Language ChooseLanguage(std::u16string_view stored) {
  if (const std::optional<Language> chosen = ParseLanguage(stored)) return *chosen;
  return LocaleLanguage();
}

Language CurrentLanguage() {
  return g_language.load(std::memory_order_relaxed);
}

void SetLanguage(Language language) {
  g_language.store(language, std::memory_order_relaxed);
}

}  // namespace tamsor
