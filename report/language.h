// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <functional>
#include <optional>
#include <string_view>

// Which language the programs speak: the one the user chose, else the locale's.
namespace tamsor {

enum class Language { kChinese, kEnglish };

// The stored choice: "zh" or "en"; anything else chooses nothing (the locale decides).
std::optional<Language> ParseLanguage(std::u16string_view stored);

// The locale's language as gettext would find it (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG;
// on Windows the user's interface language): Chinese for zh*, English otherwise, the C
// locale included. `getenv` is for tests.
Language LocaleLanguage(const std::function<const char*(const char*)>& getenv = nullptr);

// The stored choice when there is one, else the locale's.
Language ChooseLanguage(std::u16string_view stored);

// The language this process's texts are in; Chinese until set.
Language CurrentLanguage();
void SetLanguage(Language language);

}  // namespace tamsor
