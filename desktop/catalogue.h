// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace tamsor {

// The program's texts are written in Chinese; a catalogue (res/i18n/tamsor_en.ts, the one the
// Qt program compiles) gives their English. A face without Qt reads the same file, so no text
// is translated twice.
class Catalogue {
 public:
  // Reads the catalogue's messages; one without a finished translation is left out, and the
  // first translation of a text wins.
  void Parse(std::string_view tsFile);
  std::size_t size() const { return m_texts.size(); }
  // The English of `source`; `source` itself when the catalogue has none.
  std::u16string_view English(std::u16string_view source) const;

 private:
  std::unordered_map<std::u16string, std::u16string> m_texts;
};

}  // namespace tamsor
