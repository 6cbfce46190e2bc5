// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// tamsor-cli scheme show|stats|export
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/commands.h"
#include "app/cli/printable.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "report/messages.h"
#include "report/scheme_text.h"
#include "scheme/builtin_schemes.h"
#include "scheme/default_scheme.h"
#include "scheme/rule_set.h"
#include "scheme/scheme.h"
#include "scheme/scheme_check.h"

namespace tamsor {

namespace {

// A built-in scheme by name; false, with a message, for a name that is none.
bool LoadPreset(CommandContext& ctx, const std::string& name, Scheme* scheme) {
  if (std::optional<Scheme> builtin = BuiltinSchemeByName(name)) {
    *scheme = std::move(*builtin);
    return true;
  }
  Fail(ctx, kExitUsage,
       Say("there is no built-in scheme '{}' (see: tamsor-cli scheme list)", {Printable(name)}));
  return false;
}

// The built-in scheme named `preset`, else the classic one (empty path) or a file. False,
// with a message, when the file cannot be read.
bool LoadScheme(CommandContext& ctx, const std::string& path, const std::string& preset,
                Scheme* scheme) {
  if (!preset.empty()) return LoadPreset(ctx, preset, scheme);
  std::string bytes;
  if (path.empty()) {
    bytes = DefaultSchemeBytes();
  } else if (const Status s = ReadSchemeFile(path, &bytes); !s.ok()) {
    // What a run would refuse is refused here too.
    Fail(ctx, kExitUsage,
         Say("cannot use the scheme {}: {}", {Printable(path), Printable(s.message())}));
    return false;
  }
  *scheme = ReadScheme(bytes);
  return true;
}

// The check box from the node's counts: a node with items below it is checked when all of
// them but separators are, partly when some are.
const char* CheckMarkText(const SchemeNode& node) {
  if (node.separator) return "---";
  if (node.descendants == 0) return node.checked != 0 ? "[x]" : "[ ]";
  if (node.checkedDescendants == 0) return "[ ]";
  return node.checkedDescendants == node.descendants - node.separatorDescendants ? "[x]" : "[-]";
}

// Each node's depth: 0 at the top level.
std::vector<int> Depths(const Scheme& scheme) {
  std::vector<int> depth(scheme.nodes.size(), 0);
  for (std::size_t i = 0; i < scheme.nodes.size(); ++i) {
    const int parent = scheme.nodes[i].parent;
    if (parent >= 0) depth[i] = depth[static_cast<std::size_t>(parent)] + 1;
  }
  return depth;
}

// What a rule is beyond the classic kinds, as " (...)"; empty for a classic rule.
std::string ExtrasText(const SchemeNode& node) {
  const RuleExtras& x = node.extras;
  std::string s;
  auto add = [&s](const std::string& part) { s += (s.empty() ? "" : "; ") + part; };
  if (x.scoped) add("scoped");
  if (x.keep) add("keep");
  if (x.whole) add("whole folder");
  if (x.pattern) add("pattern");
  if (x.nocase) add("any case");
  if (!x.guard.empty()) add("guard " + Printable(x.guard));
  return s.empty() ? s : " (" + s + ")";
}

constexpr int kMaxIndent = 32;

void Show(CommandContext& ctx, const std::string& path, const std::string& preset) {
  Scheme scheme;
  if (!LoadScheme(ctx, path, preset, &scheme)) return;
  const std::vector<int> depth = Depths(scheme);
  std::string line;
  for (std::size_t i = 0; i < scheme.nodes.size(); ++i) {
    // Deep schemes say their depth instead of indenting ever further: the output stays linear.
    line.assign(static_cast<std::size_t>(std::min(depth[i], kMaxIndent)) * 2, ' ');
    if (depth[i] > kMaxIndent) line += "(depth " + std::to_string(depth[i]) + ") ";
    line += CheckMarkText(scheme.nodes[i]);
    line += ' ';
    line += Printable(scheme.nodes[i].name);
    line += ExtrasText(scheme.nodes[i]);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += '\n';
    ctx.out << line;
  }
}

void Stats(CommandContext& ctx, const std::string& path, const std::string& preset) {
  Scheme scheme;
  if (!LoadScheme(ctx, path, preset, &scheme)) return;
  const std::vector<int> depth = Depths(scheme);
  const int deepest = depth.empty() ? 0 : *std::max_element(depth.begin(), depth.end());
  long long counts[4] = {};
  const RuleSet rules(scheme);
  for (const CompiledRule& r : rules.rules()) {
    if (r.checked) ++counts[static_cast<int>(r.kind)];
  }
  ctx.out << "items " << scheme.nodes.size() << "\ndepth " << deepest << "\nfolder-rules "
          << counts[static_cast<int>(RuleKind::kFolder)] << "\nfile-type-rules "
          << counts[static_cast<int>(RuleKind::kFileType)] << '\n';
  // Only the kinds beyond the classic ones, and only when the scheme has them.
  if (rules.scoped()) ctx.out << "scoped 1\n";
  if (const long long n = counts[static_cast<int>(RuleKind::kWholeFolder)]) {
    ctx.out << "whole-folder-rules " << n << '\n';
  }
  if (const long long n = counts[static_cast<int>(RuleKind::kKeep)]) {
    ctx.out << "keep-rules " << n << '\n';
  }
}

void Export(CommandContext& ctx, const std::string& path, const std::string& preset, bool force) {
  Scheme scheme;
  if (!LoadScheme(ctx, std::string(), preset, &scheme)) return;
  // A file that is there is someone's: replaced only when that is asked for.
  std::error_code ec;
  if (!force && std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    if (!ctx.terminal || !ctx.in) {
      Fail(ctx, kExitUsage, Say("{} exists: --force replaces it", {Printable(path)}));
      return;
    }
    if (!AskYesNo(ctx, Say("{} exists. Replace it?", {Printable(path)}))) {
      ctx.err << "tamsor-cli: " << Say("nothing was written") << '\n';
      return;
    }
  }
  const Status s = WriteFileReplacing(path, WriteScheme(scheme));
  if (!s.ok()) {
    ReportFileError(ctx, "cannot write {}: {}", path, s.errnum());
    ctx.exitCode = kExitFailed;
  }
}

}  // namespace

void ReportFileError(CommandContext& ctx, const char* what, const std::string& path, int errnum) {
  ctx.err << "tamsor-cli: "
          << Say(what, {path, errnum != 0 ? std::string(std::strerror(errnum))
                                          : Say("the file is empty")})
          << '\n';
}

void AddSchemeCommands(CLI::App& app, CommandContext& ctx) {
  CLI::App* scheme = app.add_subcommand("scheme", "Show, measure or export a cleaning scheme");
  scheme->require_subcommand(1);

  // Owned by the callbacks; CLI11 keeps the subcommands alive as long as the app.
  auto file = std::make_shared<std::string>();
  auto preset = std::make_shared<std::string>();
  const char* presetHelp = "Use the built-in scheme NAME (see: scheme list)";

  CLI::App* list = scheme->add_subcommand("list", "List the built-in schemes");
  list->callback([&ctx] {
    for (const BuiltinScheme& b : BuiltinSchemes())
      ctx.out << b.name << '\t' << Utf16ToUtf8(BuiltinSummary(b)) << '\n';
  });

  CLI::App* show = scheme->add_subcommand(
      "show", "Print the scheme as a tree with its check states (the built-in one without FILE)");
  CLI::Option* showFile = show->add_option("FILE", *file, "Scheme file")->type_name("");
  show->add_option("--preset", *preset, presetHelp)->type_name("NAME")->excludes(showFile);
  show->callback([&ctx, file, preset] { Show(ctx, *file, *preset); });

  CLI::App* stats = scheme->add_subcommand(
      "stats", "Print the item count, the depth and the checked rules a run would use");
  CLI::Option* statsFile = stats->add_option("FILE", *file, "Scheme file")->type_name("");
  stats->add_option("--preset", *preset, presetHelp)->type_name("NAME")->excludes(statsFile);
  stats->callback([&ctx, file, preset] { Stats(ctx, *file, *preset); });

  CLI::App* exp = scheme->add_subcommand(
      "export", "Write a built-in scheme (the classic one without --preset) to FILE");
  exp->add_option("FILE", *file, "Destination file")->type_name("")->required();
  exp->add_option("--preset", *preset, presetHelp)->type_name("NAME");
  auto force = std::make_shared<bool>(false);
  exp->add_flag("--force", *force, "Replace FILE if it exists, without asking");
  exp->callback([&ctx, file, preset, force] { Export(ctx, *file, *preset, *force); });
}

}  // namespace tamsor
