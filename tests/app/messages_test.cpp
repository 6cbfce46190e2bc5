// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "report/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "report/language.h"
#include "report/reason_text.h"
#include "report/run_text.h"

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

// Letters of the Latin alphabet left once the names a text may quote are taken out.
bool HasLatinWord(std::string text, const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    for (std::size_t at; !n.empty() && (at = text.find(n)) != std::string::npos;)
      text.erase(at, n.size());
  }
  int run = 0;
  for (const char c : text) {
    run = std::isalpha(static_cast<unsigned char>(c)) ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
}

bool HasChinese(const std::string& text) {
  // Every CJK ideograph's UTF-8 starts with a byte from 0xE4 to 0xE9.
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xE4 && b <= 0xE9;
  });
}

// Every reason has words in both languages, and a row in one holds no sentence of the other:
// only the names it quotes (a path, a rule, a file) stay as they are.
TEST(Reasons, everyCodeIsWordedInEachLanguageOnly) {
  const std::vector<std::string> quoted = {
      "/trash/files/a.obj", "*.obj",   "CMakeLists.txt", ".git", ".tamsorkeep", "git",
      "--include-tracked",  "beside:", "inside:"};
  for (const ReasonCode code : AllReasonCodes()) {
    SCOPED_TRACE(std::string(ReasonCodeName(code)));
    std::string detail = "*.obj";
    if (code == ReasonCode::kProjectFile) detail = "CMakeLists.txt";
    if (code == ReasonCode::kVersionControl) detail = ".git";
    if (code == ReasonCode::kOutsideRunDirs || code == ReasonCode::kRootRepoPlaceUnknown)
      detail = "/trash/files/a.obj";
    // What a lower layer says in English, as libgit2 and the trash do.
    if (code == ReasonCode::kSystem || code == ReasonCode::kRepoUnreadable ||
        code == ReasonCode::kRootRepoUnreadable || code == ReasonCode::kAgeUnknown ||
        code == ReasonCode::kCannotReadAll)
      detail = "could not find repository at the given path";
    const Reason reason{code, EACCES, 3, detail, "the file is empty"};
    const std::string english = ReasonText(reason, Language::kEnglish);
    const std::string chinese = ReasonText(reason, Language::kChinese);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(HasChinese(english)) << english;
    EXPECT_TRUE(HasChinese(chinese)) << chinese;
    EXPECT_FALSE(HasLatinWord(chinese, quoted)) << chinese;
    EXPECT_FALSE(ReasonCodeName(code).empty());
  }
  // The trash's own phrases have Chinese words; an error number without its own words keeps
  // the number.
  EXPECT_EQ(ReasonText(Reason::From(Status::Error(EEXIST,
                                                  "the original path is taken: left in "
                                                  "the trash")),
                       Language::kChinese),
            "原位置已被占用：留在回收站");
  EXPECT_EQ(ReasonText(Reason::Errno(ReasonCode::kSystem, ENOENT), Language::kEnglish),
            "No such file or directory");
  EXPECT_NE(ErrnoText(ENOTTY, Language::kChinese).find(std::to_string(ENOTTY)), std::string::npos);
}

// The summaries a window shows count everything, say where things went, and count in English
// as English counts: one file, two files.
TEST(RunTexts, summariesCountEverythingInEachLanguage) {
  CleanStats stats;
  stats.files = 1;
  stats.folders = 2;
  stats.succeeded = 2;
  stats.failed = 1;
  stats.skipped = 4;
  stats.bytes = 3 * 1024;
  CleanPlan plan;
  plan.totals = {1, 1, 512};
  plan.skipped = 2;
  plan.failed = {1, 0, 0};
  PlanTotals many{2, 3, 2048};
  struct Case {
    std::u16string text;
    const char* expected;
  };
  const auto with = [](Language language, auto make) {
    SetLanguage(language);
    std::u16string text = make();
    SetLanguage(Language::kChinese);
    return text;
  };
  const auto run = [&](bool stopped, DeleteMode mode, double seconds) {
    return [=, &stats] { return RunStatusText(stats, stopped, mode, seconds); };
  };
  const Case cases[] = {
      {with(Language::kEnglish, run(false, DeleteMode::kTrash, 6.64)),
       "Done: 1 file, 2 folders; 2 succeeded, 1 failed, 4 skipped; 3.00 KiB moved to the trash, "
       "in 6.6 seconds"},
      {with(Language::kEnglish, run(true, DeleteMode::kPermanent, 1.0)),
       "Stopped: 1 file, 2 folders; 2 succeeded, 1 failed, 4 skipped; 3.00 KiB freed, in 1.0 "
       "second"},
      {with(Language::kChinese, run(false, DeleteMode::kTrash, 6.64)),
       "完成：文件 1 个、文件夹 2 个，成功 2 个、失败 1 个、跳过 4 个，移到回收站 3.00 KiB，用时 "
       "6.6 秒"},
      {with(Language::kChinese, run(true, DeleteMode::kPermanent, 1.0)),
       "已停止：文件 1 个、文件夹 2 个，成功 2 个、失败 1 个、跳过 4 个，释放 3.00 KiB，用时 1.0 "
       "秒"},
      {with(Language::kEnglish, [&] { return PreviewStatusText(plan); }),
       "Preview: 1 file, 1 folder, 512 bytes; 2 skipped; 1 could not be cleaned (see the log)"},
      {with(Language::kChinese, [&] { return PreviewTotalsText(plan); }),
       "共 1 个文件、1 个文件夹，512 字节；跳过 2 个；另有 1 处无法清理，原因见日志"},
      {with(Language::kEnglish, [&] { return PlanTotalsText(many, true); }),
       "2 files, 3 folders, 2.00 KiB in all"},
      {with(Language::kChinese, [&] { return PlanTotalsText(many, true); }),
       "2 个文件、3 个文件夹，共 2.00 KiB"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16ToUtf8(c.text), c.expected);
  // Nothing left out, nothing said of it.
  plan.skipped = 0;
  plan.failed = {};
  EXPECT_EQ(Utf16ToUtf8(with(Language::kEnglish, [&] { return PreviewStatusText(plan); })),
            "Preview: 1 file, 1 folder, 512 bytes");
}

}  // namespace
}  // namespace tamsor
