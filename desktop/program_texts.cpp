// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/program_texts.h"

// Marks a phrase for the catalogue's tools (lupdate knows this name); `w` translates it.
#define QT_TRANSLATE_NOOP(context, text) text

namespace tamsor {

namespace {

// Builds the two long texts the desktop programs show by joining phrases, runs of spaces and an
// address line into one string. Every Chinese phrase goes through the caller's `w`, so the result
// is in whatever language `w` gives; QT_TRANSLATE_NOOP leaves the literal unchanged and only marks
// it. Indents stand outside the phrases and line breaks inside them, apart from the leading
// newline and the address lines. Nothing is kept between calls.
std::u16string Indent(int n) {
  return std::u16string(static_cast<std::size_t>(n), u' ');
}

}  // namespace

// A phrase ends with its own line breaks and the next indent follows it directly. A translation
// that drops the closing "\n\n" would run two paragraphs together and put the eight spaces in
// mid-line.
std::u16string ProgramDescription(const Words& w) {
  const std::u16string p = Indent(8);
  // Adjacent literals join before the call, so `w` is asked for a whole paragraph as one phrase.
  // Changing one character of it makes a different phrase, which a catalogue keyed by the old text
  // no longer matches.
  return std::u16string(u"\n") + Indent(23) +
         w(QT_TRANSLATE_NOOP("Tamsor", "Tamsor v1.0\n\n■ 功能简介：\n\n")) + p +
         w(QT_TRANSLATE_NOOP(
             "Tamsor",
             "平时把做好的工程源码拿给别人共享，或者从网上下载工程时，压缩后的工程目录往往很大，"
             "携带和传送都很不方便。本程序清理编译过程中产生的中间文件：默认的经典方案清理 "
             "Microsoft Visual C++ 的中间文件（obj、ilk 等），内置方案还适用于 Visual Studio、"
             "CMake、Rust、Node.js、Python、.NET、Gradle 和 Maven；方案可以修改，并保存为 xml "
             "文件，下次再加载使用。\n\n■ 使用说明：\n\n")) +
         p +
         w(QT_TRANSLATE_NOOP("Tamsor",
                             "1. 添加要清理的工程目录：点【添加目录】，或把文件夹拖进列表。\n\n")) +
         p +
         w(QT_TRANSLATE_NOOP(
             "Tamsor",
             "2. 在“设置信息”中选择方案。方案是一棵规则树：文件夹规则（如 Debug）下的文件"
             "类型规则（如 *.obj）只在该文件夹内生效，只有勾选的规则才会删除。内置方案"
             "（builtin:visual-studio、cmake、rust、node、python 等每种工具链各一个，all "
             "为全部）中，"
             "整个删除的文件夹都有条件（如 beside:Cargo.toml，鼠标停在规则上可以看到）。\n\n")) +
         p +
         w(QT_TRANSLATE_NOOP(
             "Tamsor",
             "3. 人写的文件不会被删除：含有工程文件（CMakeLists.txt、*.sln 等）或版本控制"
             "目录（.git）的文件夹不会被整个删除，git 跟踪的文件不会被删除；放有 .tamsorkeep "
             "文件的文件夹不会被清理。\n\n")) +
         p +
         w(QT_TRANSLATE_NOOP(
             "Tamsor",
             "4. 点【扫描并删除】：先预览将要删除的内容，确认后才删除。默认删除到回收站，"
             "【撤销上次清理】可以把上次清理的文件放回原处；不经过回收站则永久删除，无法恢复。"
             "\n\n")) +
         p +
         w(QT_TRANSLATE_NOOP(
             "Tamsor",
             "5. 命令行：tamsor-cli clean 目录（--dry-run 只预览不删除），tamsor-cli undo "
             "撤销，tamsor-cli --help 查看全部命令。\n\n■ Bug及建议：\n\n")) +
         p + w(QT_TRANSLATE_NOOP("Tamsor", "使用中发现问题或有好的建议，欢迎告诉作者：\n")) + p +
         w(QT_TRANSLATE_NOOP("Tamsor", "Tamsor 开发者\n")) + p +
         std::u16string(u"tamsor.example.org\n\n") + Indent(30) +
         w(QT_TRANSLATE_NOOP("Tamsor", "谢谢使用！\n"));
}

std::u16string ProgramDisclaimer(const Words& w) {
  const std::u16string p = Indent(8);
  // The "\n\n\n\n" that closes the third point leaves three blank lines above the signature. An
  // indent moves only the line it starts, which is why each of the three closing lines has its own
  // 24 spaces.
  return std::u16string(u"\n") + Indent(32) + w(QT_TRANSLATE_NOOP("Tamsor", "免责声明\n\n")) + p +
         w(QT_TRANSLATE_NOOP(
             "Tamsor",
             "1. 本程序是自由软件，依 MIT 许可证发布：任何人都可以免费使用、复制、修改、合并、"
             "出版、分发、再许可和出售本程序的副本，条件是在所有副本或其主要部分中保留版权声明"
             "和本许可声明。\n\n")) +
         p +
         w(QT_TRANSLATE_NOOP(
             "Tamsor",
             "2. 本程序按“原样”提供，不附带任何明示或暗示的担保，包括但不限于适销性、特定用途"
             "适用性和不侵权的担保；在任何情况下，作者或版权持有人都不对因本程序或其使用而产生"
             "的任何索赔、损害或其他责任负责。清理前请先备份工程。\n\n")) +
         p +
         w(QT_TRANSLATE_NOOP("Tamsor",
                             "3. 许可证全文随程序附带：Windows 上是安装目录中的 LICENSE.txt，"
                             "Debian 上是 /usr/share/doc/tamsor/copyright。\n\n\n\n")) +
         Indent(24) + w(QT_TRANSLATE_NOOP("Tamsor", "Tamsor 开发者\n")) + Indent(24) +
         std::u16string(u"tamsor.example.org\n") + Indent(24) +
         w(QT_TRANSLATE_NOOP("Tamsor", "2026 年\n"));
}

}  // namespace tamsor
