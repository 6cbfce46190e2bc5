// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "report/reason_text.h"

#include <cerrno>

#include "engine/file_kind.h"
#include "engine/whole_folder.h"
#include "platform/text.h"
#include "report/messages.h"

namespace tamsor {

namespace {

using Code = ReasonCode;

// Words of the code with its details, English or Chinese.
struct Words {
  // Both texts need the same number of "{}", two at most, with the details in the same order.
  // ReasonText fills them by position and knows no "{2}" as Say does; a third "{}" would be
  // printed as it stands.
  std::string_view english;
  std::string_view chinese;
};

// Every "{}" is the first detail the code names (see engine/reason.h), worded in the language.
Words WordsOf(Code code) {
  // There is no default, so a compiler that warns about enumerators missing from a switch can
  // point out a new code that has no words yet.
  switch (code) {
    case Code::kNone:
    // The detail is the whole text. ReasonText relies on this code as well, to word the second
    // detail of other reasons.
    case Code::kSystem:
      return {"{}", "{}"};
    case Code::kCannotReadFolder:
      return {"cannot read this folder: {}", "无法读取此文件夹：{}"};
    case Code::kSymbolicLink:
      return {"a symbolic link: not followed", "符号链接：不跟随"};
    case Code::kTrashFolder:
      return {"a trash folder: not cleaned", "回收站文件夹：不清理"};
    case Code::kInsideTrash:
      return {"inside a trash folder: not cleaned", "在回收站文件夹内：不清理"};
    case Code::kTracked:
      return {"tracked by git: left alone", "受 git 跟踪：保留"};
    // The "{}" takes a phrase from KindText, not a name: "a 3D model (Wavefront OBJ), not an
    // object file: left alone".
    case Code::kNotBuildOutput:
      return {"{}: left alone", "{}：保留"};
    case Code::kOnlyCopy:
      return {"{} references it, and this is its only copy: left alone",
              "{} 引用了它，这是它唯一的副本：保留"};
    case Code::kNotWrittenByBuild:
      return {"no build of {} writes it here: left alone", "{} 的构建不会在此写入它：保留"};
    case Code::kHoldsNotBuilt:
      return {"holds {}, which no build wrote or the project needs: walked, not removed whole",
              "含有不是构建写入或项目需要的 {}：逐项清理，不整个删除"};
    // The first "{}" is the file, from `detail`; the second is the cause, from `extra` or the
    // errno.
    case Code::kProjectUnreadable:
      return {"cannot read the project file {} ({}): left alone",
              "无法读取项目文件 {}（{}）：保留"};
    case Code::kProjectMalformed:
      return {"cannot make sense of the project file {}: left alone", "无法解析项目文件 {}：保留"};
    case Code::kChangedRecently:
      return {"changed within {} days: left alone", "{} 天内有改动：保留"};
    case Code::kAgeUnknown:
      return {"cannot tell when it last changed ({}): left alone",
              "无法得知最后改动的时间（{}）：保留"};
    case Code::kKeepMarker:
      return {"holds {}: left alone", "含有 {}：保留"};
    case Code::kKeptByRule:
      return {"kept by the rule {}", "由规则 {} 保留"};
    case Code::kHoldsKept:
      return {"holds {}, which is to stay: walked, not removed whole",
              "含有要保留的 {}：逐项清理，不整个删除"};
    case Code::kProjectFile:
      return {"holds {}: walked, not removed whole", "含有 {}：逐项清理，不整个删除"};
    case Code::kVersionControl:
      return {"holds {} (version control): walked, not removed whole",
              "含有 {}（版本控制）：逐项清理，不整个删除"};
    case Code::kTrackedInside:
      return {"holds files tracked by git: walked, not removed whole",
              "含有受 git 跟踪的文件：逐项清理，不整个删除"};
    case Code::kNotIgnored:
      return {"not ignored by git, so it may be a person's folder: walked, not removed whole",
              "git 没有忽略它，可能是手写的文件夹：逐项清理，不整个删除"};
    case Code::kEvidenceUnreadable:
      return {"cannot be read ({}): walked, not removed whole",
              "无法读取（{}）：逐项清理，不整个删除"};
    case Code::kCannotReadAll:
      return {"cannot read all of it: {}", "无法读取其全部内容：{}"};
    case Code::kReplacedWhileMeasured:
      return {"replaced while it was being measured: left alone", "统计大小时被替换：保留"};
    case Code::kRepoUnreadable:
      return {"{}: left alone (--include-tracked cleans it anyway)",
              "{}：保留（--include-tracked 可照样清理）"};
    case Code::kRootRepoUnreadable:
      return {"{}: not cleaned (--include-tracked cleans it anyway)",
              "{}：未清理（--include-tracked 可照样清理）"};
    case Code::kRootRepoPlaceUnknown:
      return {
          "cannot tell where it lies in the git repository at {}: not cleaned "
          "(--include-tracked cleans it anyway)",
          "无法得知它在 {} 处的 git 仓库中的位置：未清理（--include-tracked 可照样清理）"};
    case Code::kRootChanged:
      return {"changed since the preview, nothing in it was deleted: {}",
              "预览之后已改变，其中没有删除任何文件：{}"};
    case Code::kGoneSincePreview:
      return {"gone since the preview", "预览之后已不在"};
    case Code::kChangedSincePreview:
      return {"changed since the preview: {}", "预览之后已改变：{}"};
    case Code::kReplacedSincePreview:
      return {"replaced or changed since the preview: left alone", "预览之后已被替换或改变：保留"};
    case Code::kNoLongerEmpty:
      return {"no longer empty since the preview: left alone", "预览之后已不再是空的：保留"};
    case Code::kOutsideRunDirs:
      return {
          "its trash record names a place outside the directories this run cleaned: left in "
          "the trash ({})",
          "回收站记录的原位置不在这次清理的目录之内：留在回收站（{}）"};
    case Code::kAlreadyBack:
      return {"already back in its place", "已在原处"};
    case Code::kNoLongerInTrash:
      return {"no longer in the trash (emptied, or put back by another program)",
              "已不在回收站（已清空，或已被其他程序还原）"};
    case Code::kHistoryUnwritable:
      return {
          "the history of this run cannot be written, so it cannot be undone here (the files "
          "can still be restored from the trash): {}",
          "无法写入这次清理的历史，因此这里无法撤销（文件仍可从回收站还原）：{}"};
    case Code::kHistoryIncomplete:
      return {"the history of this run is incomplete: {}", "这次清理的历史不完整：{}"};
    case Code::kOtherTrash:
      return {"files on another file system than the home trash go to the trash {}",
              "不在主回收站所在文件系统上的文件移到回收站 {}"};
    case Code::kPlanFull:
      return {"the preview cannot hold more entries: those left out are not deleted",
              "预览容纳不下更多项目：未列入的不会删除"};
    case Code::kNoSuchPreset:
      return {"there is no built-in scheme {}; nothing was deleted",
              "没有名为“{}”的内置方案；没有删除任何文件"};
    case Code::kSchemeUnusable:
      return {"the scheme {} cannot be used: {}; nothing was deleted",
              "方案 {} 无法使用：{}；没有删除任何文件"};
    case Code::kGuardNone:
      return {
          "the rule {} has a guard that is none (beside:NAME or inside:NAME, separated by ;): "
          "it removes nothing",
          "规则 {} 的条件无效（应为 beside:名称 或 inside:名称，以 ; 分隔）：它不删除任何文件"};
    case Code::kExcludeEmpty:
      return {"the exclusion '{}' names nothing", "排除项“{}”什么也没有指明"};
    case Code::kExcludeDotDot:
      return {
          "the exclusion '{}' has a '..' part: it can never match anything below a listed "
          "directory",
          "排除项“{}”含有“..”：它永远不会匹配列出的目录下的任何东西"};
    case Code::kExcludeOutside:
      return {
          "the exclusion '{}' is inside none of the directories to clean: it would leave "
          "nothing alone",
          "排除项“{}”不在任何要清理的目录之内：它不会保留任何东西"};
  }
  // Reached by a value that has no case above: its detail is shown without a frame.
  return {"{}", "{}"};
}

// The Chinese words of the errors a run meets.
std::string_view ChineseErrno(int errnum) {
  // Holds only errors with Chinese words of their own; ErrnoText deals with the rest.
  switch (errnum) {
    case ENOENT:
      return "没有那个文件或目录";
    case EACCES:
      return "权限不够";
    case EPERM:
      return "不允许的操作";
    case ENOTEMPTY:
      return "目录非空";
    case EBUSY:
      return "设备或资源忙";
    case EROFS:
      return "只读文件系统";
    case ENOSPC:
      return "设备上没有空间";
#ifdef EDQUOT
    // Not every platform defines EDQUOT, and without the #ifdef the file would not compile there.
    case EDQUOT:
      return "超出磁盘配额";
#endif
    case EIO:
      return "输入/输出错误";
    case ENOTDIR:
      return "不是目录";
    case EISDIR:
      return "是一个目录";
    case ELOOP:
      return "符号链接的层数过多";
    case ENAMETOOLONG:
      return "文件名过长";
    case EXDEV:
      return "无效的跨设备链接";
    case ESTALE:
      return "过期的文件句柄";
    case EINVAL:
      return "无效的参数";
    case EEXIST:
      return "文件已存在";
    case ECANCELED:
      return "操作已取消";
    case EMFILE:
      return "打开的文件过多";
    case ENOMEM:
      return "无法分配内存";
    // On Linux EOPNOTSUPP has the same value, so a case for it beside this one would be a
    // duplicate and stop the build there.
    case ENOTSUP:
      return "不支持的操作";
    default:
      // An empty view means "no words here", which ErrnoText tests for.
      return {};
  }
}

// What a file that looks like build output is, by its contents.
std::string_view KindText(long long kind, Language language) {
  const bool english = language == Language::kEnglish;
  // The kind arrives as the plain number of a Reason. A value without a case passes through the
  // switch and gets the general phrase at the end.
  switch (static_cast<FileKind>(kind)) {
    case FileKind::kWavefrontModel:
      return english ? "a 3D model (Wavefront OBJ), not an object file"
                     : "三维模型文件，不是目标文件";
    case FileKind::kProteinData:
      return english ? "a Protein Data Bank file, not a program database"
                     : "蛋白质结构数据文件，不是程序数据库";
    case FileKind::kPalmDatabase:
      return english ? "a Palm database (such as an e-book), not a program database"
                     : "掌上电脑数据库（如电子书），不是程序数据库";
    case FileKind::kIdaDatabase:
      return english ? "an IDA disassembly database, not a compiler's"
                     : "反汇编数据库，不是编译器写的";
    case FileKind::kTextOptions:
      return english ? "options written as text, not Visual C++ 6's workspace options"
                     : "文本形式的选项文件，不是 Visual C++ 6 的工作区选项";
    // These two say nothing about what the file is instead, so they share the general phrase.
    case FileKind::kUnknown:
    case FileKind::kBuildOutput:
      break;
  }
  return english ? "not build output" : "不是构建输出";
}

// The one detail a code's words take, in the language.
std::string DetailText(const Reason& r, Language language) {
  // Which field holds the detail depends on the code: `number` is a FileKind for one code and a
  // count of days for another, so it means nothing until the code is known. The text returned
  // fills the first "{}" of WordsOf, and the second one too when ReasonText passes a reason made
  // for it.
  switch (r.code) {
    case Code::kNotBuildOutput:
      return std::string(KindText(r.number, language));
    case Code::kChangedRecently:
      // With the number 7 the English text becomes "changed within 7 days: left alone".
      return std::to_string(r.number);
    case Code::kKeepMarker:
      // The constant of the same name outside the enum, so the text does not depend on what the
      // reason carries in `detail`.
      return kKeepMarker;
    // These codes are worded from the errno alone; a `detail` set on such a reason is not shown.
    case Code::kCannotReadFolder:
    case Code::kEvidenceUnreadable:
    case Code::kChangedSincePreview:
      return ErrnoText(r.errnum, language);
    case Code::kRootChanged:
      // An errno of 0 here means that no call failed, yet the folder is another one than before;
      // the fixed phrase below says so.
      if (r.errnum != 0) return ErrnoText(r.errnum, language);
      return language == Language::kEnglish ? "not the folder the preview saw"
                                            : "不是预览时的那个文件夹";
    case Code::kSystem:
    case Code::kHistoryUnwritable:
    case Code::kHistoryIncomplete:
    case Code::kAgeUnknown:
    case Code::kCannotReadAll:
    case Code::kRepoUnreadable:
    case Code::kRootRepoUnreadable: {
      // A lower layer's phrase, where it has Chinese words; else the errno's.
      if (language == Language::kEnglish || r.detail.empty()) {
        return r.detail.empty() ? ErrnoText(r.errnum, language) : r.detail;
      }
      // The phrase is tried before the errno because it tells more. TrashCan::MoveAt, for one,
      // pairs ELOOP with "it opens as what a link leads to: left alone", while the words for ELOOP
      // itself speak of too many levels of links. The match is exact, so a phrase with a path or a
      // code built into it is not found.
      if (const std::optional<std::string_view> chinese = ChineseMessage(r.detail)) {
        return std::string(*chinese);
      }
      // In Chinese the errno's words are preferred to an untranslated phrase. "the Recycle Bin did
      // not take it (shell error 0x5)" with EIO becomes "输入/输出错误"; the English phrase is shown
      // only when the errno is 0 and nothing better is known.
      return r.errnum != 0 ? ErrnoText(r.errnum, language) : r.detail;
    }
    default:
      // Names, paths and rules, which read the same in both languages. A new code whose "{}"
      // stands for `detail` needs no case here.
      return r.detail;
  }
}

}  // namespace

// English comes from ErrorText, Chinese from the table above, so both can be had in one process
// whatever language it is set to.
std::string ErrnoText(int errnum, Language language) {
  if (language == Language::kEnglish) return ErrorText(errnum);
  const std::string_view chinese = ChineseErrno(errnum);
  if (!chinese.empty()) return std::string(chinese);
  // An error without Chinese words keeps its number and its ErrorText. For an error 32 the result
  // is "错误 32（…）", with the ErrorText between the brackets, so it can still be told which error it
  // was.
  return "错误 " + std::to_string(errnum) + "（" + ErrorText(errnum) + "）";
}

// Takes the words of the code, cuts them at the first "{}" and, where there is one, at the second,
// and puts the details in between. DetailText words the first detail by the reason's own code and
// the second as a lower layer's phrase.
std::string ReasonText(const Reason& reason, Language language) {
  // No reason gives no text, so callers can pass one without testing it first.
  if (reason.empty()) return {};
  const Words words = WordsOf(reason.code);
  const std::string_view text = language == Language::kEnglish ? words.english : words.chinese;
  std::string out;
  const std::size_t at = text.find("{}");
  // Words without a placeholder, as for kTracked, are complete; whatever details the reason
  // carries are not shown.
  if (at == std::string_view::npos) return std::string(text);
  out.append(text.substr(0, at));
  out += DetailText(reason, language);
  // The second placeholder is looked for in the rest of the pattern, not in `out`: a file whose
  // name holds "{}" would otherwise be taken for it.
  const std::string_view rest = text.substr(at + 2);
  const std::size_t second = rest.find("{}");
  if (second == std::string_view::npos) return out.append(rest);
  // The second detail is a lower layer's phrase too.
  Reason extra = Reason::Errno(ReasonCode::kSystem, reason.errnum, reason.extra);
  out.append(rest.substr(0, second));
  // As kSystem, the extra text gets its Chinese words where it has them, else those of the errno.
  // For kProjectUnreadable with the detail "app.vcxproj", EACCES and no extra text, the Chinese
  // result is "无法读取项目文件 app.vcxproj（权限不够）：保留".
  out += DetailText(extra, language);
  out.append(rest.substr(second + 2));
  return out;
}

// For texts shown by this process; the language is asked for at each call.
std::string ReasonText(const Reason& reason) {
  return ReasonText(reason, CurrentLanguage());
}

// A name for the code that is the same in every language, unlike ReasonText. It cannot be worked
// out from the enumerator: kNotIgnored is "not-ignored-by-git" and kOutsideRunDirs
// "outside-run-directories". The views point at literals and stay valid.
std::string_view ReasonCodeName(ReasonCode code) {
  switch (code) {
    case Code::kNone:
      return "";
    case Code::kSystem:
      return "system";
    case Code::kCannotReadFolder:
      return "cannot-read-folder";
    case Code::kSymbolicLink:
      return "symbolic-link";
    case Code::kTrashFolder:
      return "trash-folder";
    case Code::kInsideTrash:
      return "inside-trash";
    case Code::kTracked:
      return "tracked";
    case Code::kNotBuildOutput:
      return "not-build-output";
    case Code::kOnlyCopy:
      return "only-copy";
    case Code::kNotWrittenByBuild:
      return "not-written-by-build";
    case Code::kHoldsNotBuilt:
      return "holds-not-built";
    case Code::kProjectUnreadable:
      return "project-unreadable";
    case Code::kProjectMalformed:
      return "project-malformed";
    case Code::kChangedRecently:
      return "changed-recently";
    case Code::kAgeUnknown:
      return "age-unknown";
    case Code::kKeepMarker:
      return "keep-marker";
    case Code::kKeptByRule:
      return "kept-by-rule";
    case Code::kHoldsKept:
      return "holds-kept";
    case Code::kProjectFile:
      return "project-file";
    case Code::kVersionControl:
      return "version-control";
    case Code::kTrackedInside:
      return "tracked-inside";
    case Code::kNotIgnored:
      return "not-ignored-by-git";
    case Code::kEvidenceUnreadable:
      return "evidence-unreadable";
    case Code::kCannotReadAll:
      return "cannot-read-all";
    case Code::kReplacedWhileMeasured:
      return "replaced-while-measured";
    case Code::kRepoUnreadable:
      return "repository-unreadable";
    case Code::kRootRepoUnreadable:
      return "root-repository-unreadable";
    case Code::kRootRepoPlaceUnknown:
      return "root-repository-place-unknown";
    case Code::kRootChanged:
      return "root-changed";
    case Code::kGoneSincePreview:
      return "gone-since-preview";
    case Code::kChangedSincePreview:
      return "changed-since-preview";
    case Code::kReplacedSincePreview:
      return "replaced-since-preview";
    case Code::kNoLongerEmpty:
      return "no-longer-empty";
    case Code::kOutsideRunDirs:
      return "outside-run-directories";
    case Code::kAlreadyBack:
      return "already-back";
    case Code::kNoLongerInTrash:
      return "no-longer-in-trash";
    case Code::kHistoryUnwritable:
      return "history-unwritable";
    case Code::kHistoryIncomplete:
      return "history-incomplete";
    case Code::kOtherTrash:
      return "other-trash";
    case Code::kPlanFull:
      return "plan-full";
    case Code::kNoSuchPreset:
      return "no-such-preset";
    case Code::kSchemeUnusable:
      return "scheme-unusable";
    case Code::kGuardNone:
      return "guard-none";
    case Code::kExcludeEmpty:
      return "exclude-empty";
    case Code::kExcludeDotDot:
      return "exclude-dot-dot";
    case Code::kExcludeOutside:
      return "exclude-outside";
  }
  // A value outside the cases gets the same empty name as kNone, so an empty result means that
  // there is no name to show.
  return "";
}

// Counts through the enum's values instead of listing them, which holds only while they follow one
// another without a gap. A gap would put a value into the list that ReasonCodeName has no name
// for.
std::vector<ReasonCode> AllReasonCodes() {
  std::vector<ReasonCode> all;
  // The bounds are the first and last code by name, both included. A code added after
  // kExcludeOutside is left out until the upper bound is moved to it.
  for (int c = static_cast<int>(Code::kSystem); c <= static_cast<int>(Code::kExcludeOutside); ++c)
    all.push_back(static_cast<ReasonCode>(c));
  return all;
}

}  // namespace tamsor
