// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "report/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/language.h"

namespace tamsor {
namespace {

// The English texts the command line's sources pass to Say(): adjacent literals joined, each
// side of a `?:` its own.
std::vector<std::string> SaidTexts(const std::string& code) {
  std::vector<std::string> texts;
  for (std::size_t at = code.find("Say("); at != std::string::npos;
       at = code.find("Say(", at + 1)) {
    std::string text;
    bool any = false;
    for (std::size_t i = at + 4; i < code.size(); ++i) {
      const char c = code[i];
      if (c == '"') {
        for (++i; i < code.size() && code[i] != '"'; ++i) {
          if (code[i] == '\\') ++i;
          text += code[i];
        }
        any = true;
      } else if (c == '?' || c == ':') {
        if (any) texts.push_back(text);
        text.clear();
        any = false;
      } else if (c == ',' || c == ')') {
        break;
      }
    }
    if (any) texts.push_back(text);
  }
  return texts;
}

TEST(Messages, everyMessageOfTheCommandLineHasItsChinese) {
  const std::vector<std::string_view> known = TranslatedMessages();
  int said = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TAMSOR_SOURCE_DIR "/app/cli")) {
    std::ifstream in(entry.path());
    std::stringstream code;
    code << in.rdbuf();
    for (const std::string& text : SaidTexts(code.str())) {
      ++said;
      EXPECT_NE(std::find(known.begin(), known.end(), text), known.end())
          << entry.path() << ": \"" << text << "\" has no Chinese";
    }
  }
  EXPECT_GT(said, 20);
}

TEST(Messages, argumentsGoWhereEachLanguagePutsThem) {
  SetLanguage(Language::kEnglish);
  EXPECT_EQ(Say("cannot read {} from {}", {"Jobs", "/s"}), "cannot read Jobs from /s");
  EXPECT_EQ(Say("not in the catalogue {}", {"x"}), "not in the catalogue x");
  SetLanguage(Language::kChinese);
  EXPECT_EQ(Say("cannot read {} from {}", {"Jobs", "/s"}), "无法从 /s 读取 Jobs");
  EXPECT_EQ(Say("{} takes a whole number, not '{}'", {"Jobs", "{}"}), "Jobs 应为整数，而不是“{}”");
  // A message without its Chinese is still said, in English; a missing argument leaves nothing.
  EXPECT_EQ(Say("not in the catalogue {} {}", {"x"}), "not in the catalogue x ");
}

}  // namespace
}  // namespace tamsor
