// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "win/texts.h"

#include "desktop/catalogue.h"
#include "report/language.h"
#include "win/resource.h"

namespace tamsor {

namespace {

Catalogue& TheCatalogue() {
  // Built on the first call, so it exists whichever of LoadTexts and T runs first.
  static Catalogue catalogue;
  return catalogue;
}

}  // namespace

void LoadTexts(HINSTANCE instance) {
  static bool loaded = false;
  if (loaded) return;
  // Set before the lookup, so a failed load is not tried again.
  loaded = true;
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(IDR_CATALOGUE), MAKEINTRESOURCEW(10));
  HGLOBAL data = found ? LoadResource(instance, found) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  if (bytes) {
    // The explicit length marks the end of the data, as a resource need not end in a zero byte.
    TheCatalogue().Parse(
        std::string_view(static_cast<const char*>(bytes), SizeofResource(instance, found)));
  }
}

std::wstring Wide(std::u16string_view text) {
  // wchar_t is 16 bits on Windows, so units copy one to one and surrogate pairs stay whole.
  return std::wstring(text.begin(), text.end());
}

std::wstring T(std::u16string_view chinese) {
  return Wide(CurrentLanguage() == Language::kEnglish ? TheCatalogue().English(chinese) : chinese);
}

std::wstring Arg(std::wstring text, int n, std::wstring_view value) {
  const std::wstring mark = L"%" + std::to_wstring(n);
  // Replaces only the first mark: "%1/%2" with n = 1 and "5" gives "5/%2". Without a mark the text
  // returns unchanged.
  if (const std::size_t at = text.find(mark); at != std::wstring::npos) {
    text.replace(at, mark.size(), value);
  }
  return text;
}

std::wstring Arg(std::wstring text, int n, long long value) {
  return Arg(std::move(text), n, std::to_wstring(value));
}

}  // namespace tamsor
