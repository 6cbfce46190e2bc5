// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "report/messages.h"

#include <array>
#include <utility>

#include "report/language.h"

namespace tamsor {

namespace {

using Entry = std::pair<std::string_view, std::string_view>;

// English, then Chinese; the "{}" in the same order.
constexpr std::array kChinese = {
    Entry{"{}; nothing was deleted (move it aside to start from the defaults, or name the scheme, "
          "--permanent or --trash, and the directories)",
          "{}；没有删除任何文件（把它移到一旁即可以默认设置开始，或者指明方案、--permanent 或 "
          "--trash 以及要清理的目录）"},
    Entry{"warning: {}; the other settings take their defaults", "警告：{}；其他设置使用默认值"},
    Entry{"there is no built-in scheme '{}' (the scheme chosen in the settings)",
          "没有名为“{}”的内置方案（设置中选择的方案）"},
    Entry{"there is no built-in scheme '{}' (see: tamsor-cli scheme list)",
          "没有名为“{}”的内置方案（见 tamsor-cli scheme list）"},
    Entry{"cannot use the scheme {}: {}", "无法使用方案 {}：{}"},
    Entry{"cannot use the scheme {}: {} (the scheme chosen in the settings; pass --scheme FILE or "
          "--builtin)",
          "无法使用方案 {}：{}（设置中选择的方案；请用 --scheme 文件 或 --builtin）"},
    Entry{"the saved list holds a relative path, not cleaned: {}",
          "保存的目录列表中有相对路径，未清理：{}"},
    Entry{"no directory to clean: name one, or save a list (tamsor-cli settings set-list "
          "LastPathList DIR...)",
          "没有要清理的目录：请指明目录，或保存一个列表（tamsor-cli settings set-list LastPathList "
          "目录...）"},
    Entry{"undo is not available for this run: what it moved is in the trash, to be restored from "
          "there",
          "这次清理无法撤销：移走的文件在回收站中，可以从那里恢复"},
    Entry{"cannot write the output", "无法写出结果"},
    Entry{"name a command: clean, undo, history, trash, scheme or settings (see: tamsor-cli "
          "--help)",
          "请指明命令：clean、undo、history、trash、scheme 或 settings（见 tamsor-cli --help）"},
    Entry{"Nothing that a run moved is in the trash.", "回收站中没有清理移入的文件。"},
    Entry{"IN THE TRASH", "在回收站中"},
    Entry{"SIZE", "大小"},
    Entry{"In the trash from Tamsor's runs: {} entries, {}", "清理移入回收站的：共 {} 项，{}"},
    Entry{"In the trash from Tamsor's runs: {} entry, {}", "清理移入回收站的：共 {} 项，{}"},
    Entry{"Delete {} entry ({}) from the trash for good? This cannot be undone.",
          "要从回收站永久删除 {} 项（{}）吗？删除后无法恢复。"},
    Entry{"Delete {} entries ({}) from the trash for good? This cannot be undone.",
          "要从回收站永久删除 {} 项（{}）吗？删除后无法恢复。"},
    Entry{"(emptied)", "（已清空）"},
    Entry{"{} is not inside a listed directory: name the directory it is in",
          "{} 不在所列的目录中：请给出它所在的目录"},
    Entry{"{}: would be deleted, by the rule {}", "{}：将删除，依据规则 {}"},
    Entry{"{}: would be removed whole, by the rule {}", "{}：将整个删除，依据规则 {}"},
    Entry{"{}: would go with {}, removed whole by the rule {}",
          "{}：将随 {} 一起删除（依据规则 {} 整个删除）"},
    Entry{"{}: stays: {}", "{}：保留：{}"},
    Entry{"{}: stays: no rule of the scheme names it", "{}：保留：方案中没有规则指向它"},
    Entry{"{}: stays, as the folder above it, {}, does: {}", "{}：保留，随它上方的文件夹 {}：{}"},
    Entry{"not an option or argument this command takes: {} (see: tamsor-cli COMMAND --help)",
          "这个命令没有这样的选项或参数：{}（见 tamsor-cli 命令 --help）"},
    Entry{"{} and {} cannot be used together", "{} 和 {} 不能同时使用"},
    Entry{"{} needs a value: {}", "{} 需要一个值：{}"},
    Entry{"{} (see: tamsor-cli COMMAND --help)", "{}（见 tamsor-cli 命令 --help）"},
    Entry{"no command '{}' (see: tamsor-cli --help)", "没有“{}”这个命令（见 tamsor-cli --help）"},
    Entry{"RUN", "编号"},
    Entry{"TIME", "时间"},
    Entry{"TRASHED", "移到回收站"},
    Entry{"RESTORABLE", "可还原"},
    Entry{"DIRECTORIES", "目录"},
    Entry{"(interrupted)", "（中断）"},
    Entry{"(undone)", "（已撤销）"},
    Entry{"(partly undone)", "（部分撤销）"},
    Entry{"RUN: a run's number as tamsor-cli history lists it, not '{}'",
          "RUN：应为 tamsor-cli history 列出的清理编号，而不是“{}”"},
    Entry{"counting: {} entries", "正在计数：{} 项"},
    Entry{"{} entries/s", "每秒 {} 项"},
    Entry{"nothing matched the scheme {}, but the tree holds project files of other toolchains "
          "({}): try --preset {}",
          "方案 {} 没有匹配任何文件，但目录中有其他工具链的工程文件（{}）：请试试 --preset {}"},
    Entry{"--older-than: a whole number of days, 0 or more, not '{}'",
          "--older-than：应为天数，0 或更大的整数，而不是“{}”"},
    Entry{"--jobs: a whole number from 0 (as many as suit the machine) to {}, not '{}'",
          "--jobs：应为 0（按本机合适的数量）到 {} 的整数，而不是“{}”"},
    Entry{"nothing was deleted: name directories that can be cleaned",
          "没有删除任何文件：请指明可以清理的目录"},
    Entry{"Delete {} permanently? This cannot be undone.", "要永久删除 {} 吗？删除后无法恢复。"},
    Entry{"nothing was deleted", "没有删除任何文件"},
    Entry{"stopped", "已停止"},
    Entry{"the last run ({}) was emptied from the trash: nothing of it can be put back",
          "上一次清理（{}）已从回收站清空：无法放回任何内容"},
    Entry{"nothing to explain at {}: {}", "{} 处没有可说明的条目：{}"},
    Entry{"{} exists: --force replaces it", "{} 已存在：加 --force 可替换它"},
    Entry{"{} exists. Replace it?", "{} 已存在。要替换它吗？"},
    Entry{"nothing was written", "没有写入任何文件"},
    Entry{"{} is a list: tamsor-cli settings set-list {} VALUE... or get-list {}",
          "{} 是列表：请用 tamsor-cli settings set-list {} 值... 或 get-list {}"},
    Entry{"{} is one value: tamsor-cli settings set {} VALUE or get {}",
          "{} 是单个值：请用 tamsor-cli settings set {} 值 或 get {}"},
    Entry{"{} takes a whole number from {} to {}, not '{}'",
          "{} 应为 {} 到 {} 之间的整数，而不是“{}”"},
    Entry{"{}: there is no built-in scheme '{}' (tamsor-cli scheme list names them)",
          "{}：没有名为“{}”的内置方案（tamsor-cli scheme list 列出全部）"},
    Entry{"unknown command: {} (the commands: clean, undo, history, trash, scheme, settings; see: "
          "tamsor-cli --help)",
          "没有“{}”这个命令（可用的命令：clean、undo、history、trash、scheme、settings；参见："
          "tamsor-cli --help）"},
    Entry{"stopped; tamsor-cli undo puts back what this run moved to the trash",
          "已停止；tamsor-cli undo 可放回本次移到回收站的内容"},
    Entry{"[y/N]", "[y/N]"},
    Entry{"the last run ({}) is undone already; nothing was done (to undo an earlier run, name "
          "it: see tamsor-cli history)",
          "上次清理（{}）已经撤销；什么也没有做（要撤销更早的清理，请指明编号，见 tamsor-cli "
          "history）"},
    Entry{"no run left to undo", "没有可以撤销的清理"},
    Entry{"warning: {}", "警告：{}"},
    Entry{"cannot write {}: {}", "无法写入 {}：{}"},
    Entry{"the file is empty", "文件是空的"},
    Entry{"unknown setting '{}' (expected one of: {})", "没有设置“{}”（应为以下之一：{}）"},
    Entry{"{}; move it aside to start from the defaults", "{}；把它移到一旁即可以默认设置开始"},
    Entry{"cannot read the settings in {}", "无法读取设置文件 {}"},
    Entry{"{} is not stored; that is its default", "{} 没有保存；这是它的默认值"},
    Entry{"{} takes at most {} characters (UTF-16 code units)", "{} 最多 {} 个字符（UTF-16 码元）"},
    Entry{"{} is zh, en, or empty for the locale's, not '{}'",
          "{} 应为 zh、en，或留空以跟随区域设置，而不是“{}”"},
    Entry{"{} takes a whole number, not '{}'", "{} 应为整数，而不是“{}”"},
    Entry{"cannot store {} in {}: {}", "无法把 {} 保存到 {}：{}"},
    Entry{"an entry of {} takes at most {} characters (UTF-16 code units)",
          "{} 的每一项最多 {} 个字符（UTF-16 码元）"},
    Entry{"cannot read {} from {}", "无法从 {2} 读取 {1}"},
    Entry{"No run has moved anything into the trash yet.", "还没有哪次清理把文件移到回收站。"},
    Entry{"{} is inside {}, which is listed too: cleaned once, as part of it",
          "{} 在同样列出的 {} 之内：只清理一次，作为后者的一部分"},
    Entry{"{} is the same folder as {}: cleaned once", "{} 与 {} 是同一个文件夹：只清理一次"},
    Entry{"the original path is taken: left in the trash", "原位置已被占用：留在回收站"},
    Entry{"the original path is not absolute: left in the trash", "原位置不是绝对路径：留在回收站"},
    Entry{"the original path has a '.' or '..' part: left in the trash",
          "原位置含有“.”或“..”：留在回收站"},
    Entry{"inside a trash folder: its entries are not trashed again",
          "在回收站文件夹内：其中的项目不再移入回收站"},
    Entry{"something else is in its place now: left in the Recycle Bin",
          "原处现在已有别的东西：留在回收站"},
    Entry{"the Recycle Bin did not put it back", "回收站没有把它放回原处"},
    Entry{"the Recycle Bin offers no Restore here", "这里的回收站不提供还原"},
    Entry{"the path is too long for the Recycle Bin", "路径太长，回收站无法接收"},
    Entry{"its path no longer leads to it: left alone", "其路径已不再指向它：保留"},
    Entry{"it opens as what a link leads to: left alone", "打开的是链接指向的目标：保留"},
    Entry{"Also used the trash: {}", "另用回收站：{}"},
    Entry{"there is no run {} in the history", "清理历史中没有编号为 {} 的清理"},
    Entry{"the history {} cannot be used: {}", "清理历史 {} 无法使用：{}"},
    Entry{"the disk that holds it is full", "所在磁盘已满"},
    Entry{"git was not found on PATH, so which files it tracks cannot be told",
          "PATH 中找不到 git，无法得知哪些文件受其跟踪"},
    Entry{"git could not list the files it tracks", "git 无法列出其跟踪的文件"},
    Entry{"it is read-only", "它是只读的"},
    Entry{"it cannot be opened (no permission, or not a file)", "无法打开（没有权限，或不是文件）"},
    Entry{"another program holds it locked (try again when that program has finished)",
          "另一个程序正锁定它（请等那个程序结束后再试）"},
    Entry{"it is damaged or is not a database", "它已损坏，或不是数据库"},
};

// Gives the pattern that Say fills, in the process's language. CurrentLanguage is asked at each
// call, so a change by SetLanguage holds from the next message on. The result is either the
// caller's own view or a view into the table's literals, so it may be used only as long as the
// text passed in lives.
std::string_view Lookup(std::string_view english) {
  // The keys are themselves the English words, so English needs no search of the table.
  if (CurrentLanguage() != Language::kChinese) return english;
  // A message without an entry comes out in English instead of empty, so a missing translation
  // never hides what the program has to say.
  return ChineseMessage(english).value_or(english);
}

}  // namespace

// Compares the whole text byte for byte, whatever language the process speaks. The key is the
// unfilled pattern: "warning: {}" is found, "warning: the file is empty" is not. DetailText in
// report/reason_text.cpp looks up lower layers' phrases here too. Some keys repeat texts of
// platform/trash_win.cpp, such as "its path no longer leads to it: left alone": reword one there
// without its key here and its Chinese words are no longer found.
std::optional<std::string_view> ChineseMessage(std::string_view english) {
  for (const Entry& e : kChinese) {
    // The view points into a string literal, so the caller may keep it for as long as the program
    // runs.
    if (e.first == english) return e.second;
  }
  // Tells the caller that there are no Chinese words, and leaves the way out to it: Lookup falls
  // back to the English text, DetailText to the words of the errno.
  return std::nullopt;
}

// Copies the pattern into `out` in one pass, putting the arguments in place of the placeholders.
// What an argument adds is not scanned again: a path such as "a{}b" goes in as it stands and uses
// up no argument.
std::string Say(std::string_view english, std::initializer_list<std::string_view> args) {
  const std::string_view text = Lookup(english);
  // An initializer_list cannot be indexed, which numbered placeholders need. Only the views are
  // copied; their characters are read before Say returns, so temporaries made in the call itself
  // are fine as arguments.
  const std::vector<std::string_view> given(args);
  std::string out;
  // Counts the placeholders met so far, the numbered ones included.
  std::size_t next = 0;
  // Going byte by byte is enough for Chinese as well: in UTF-8 the bytes of '{' and '}' never
  // occur inside a longer character.
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "{}" is the next argument; "{N}" the Nth, where a language puts them in another order.
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i);
      // At most one character may stand between the braces: the distance is 1 for "{}" and 2 for
      // "{2}". With the '}' farther off, or with none, the '{' is ordinary text and is copied like
      // any other character. Numbers therefore go from 1 to 9 only.
      if (close != std::string_view::npos && close - i <= 2) {
        // The count moves on even where a number then replaces the index. "无法从 {2} 读取 {1}" with
        // the arguments A and B: at "{2}" the index is 0, then 1, and gives B; at "{1}" it is 1,
        // then 0, and gives A. A plain "{}" after one numbered placeholder would take the second
        // argument, so a pattern should keep to one form.
        std::size_t index = next++;
        // Another single character, as in "{0}" or "{x}", leaves the index as it would be for
        // "{}".
        if (close - i == 2 && text[i + 1] >= '1' && text[i + 1] <= '9') {
          index = static_cast<std::size_t>(text[i + 1] - '1');
        }
        // A placeholder with no argument left adds nothing, and arguments left over are ignored.
        // No "{}" reuses an earlier argument: "{} is a list: tamsor-cli settings set-list {}
        // VALUE... or get-list {}" needs the setting's name passed three times.
        if (index < given.size()) out += given[index];
        // Stops on the '}', so that the loop's own step goes past it; otherwise the brace would be
        // printed after the argument.
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Read from the table itself, in its order, so a new entry is listed without a change here. The
// views point at literals and outlive the returned vector.
std::vector<std::string_view> TranslatedMessages() {
  std::vector<std::string_view> keys;
  for (const Entry& e : kChinese) keys.push_back(e.first);
  return keys;
}

}  // namespace tamsor
