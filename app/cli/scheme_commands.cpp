// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// tamsor-cli scheme show|stats|export
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/commands.h"
#include "app/cli/row_output.h"
#include "scheme/rule_tree.h"
#include "platform/text.h"
#include "scheme/default_scheme.h"
#include "platform/file_io.h"
#include "scheme/scheme.h"

namespace tamsor {

namespace {

// The built-in scheme (empty path) or a file. False, with a message, when the file cannot be
// read.
bool LoadScheme(CommandContext& ctx, const std::string& path, Scheme* scheme) {
  std::string bytes;
  if (path.empty()) {
    bytes = DefaultSchemeBytes();
  } else if (const Status s = ReadWholeFile(path, bytes); !s.ok() || bytes.empty()) {
    ReportFileError(ctx, "cannot read", path, s.errnum());
    ctx.exitCode = kExitFailed;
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

void Show(CommandContext& ctx, const std::string& path) {
  Scheme scheme;
  if (!LoadScheme(ctx, path, &scheme)) return;
  const std::vector<int> depth = Depths(scheme);
  std::string line;
  for (std::size_t i = 0; i < scheme.nodes.size(); ++i) {
    line.assign(static_cast<std::size_t>(depth[i]) * 2, ' ');
    line += CheckMarkText(scheme.nodes[i]);
    line += ' ';
    line += Printable(scheme.nodes[i].name);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += '\n';
    ctx.out << line;
  }
}

void Stats(CommandContext& ctx, const std::string& path) {
  Scheme scheme;
  if (!LoadScheme(ctx, path, &scheme)) return;
  const std::vector<int> depth = Depths(scheme);
  const int deepest = depth.empty() ? 0 : *std::max_element(depth.begin(), depth.end());
  const RuleTreePtr rules(BuildRuleTree(scheme));
  const RuleCounts counts = CountCheckedRules(rules.get());
  ctx.out << "items " << scheme.nodes.size() << "\ndepth " << deepest << "\nfolder-rules "
          << counts.nFolders << "\nfile-type-rules " << counts.nFileTypes << '\n';
}

void Export(CommandContext& ctx, const std::string& path) {
  const Status s = WriteFileReplacing(path, WriteScheme(ReadScheme(DefaultSchemeBytes())));
  if (!s.ok()) {
    ReportFileError(ctx, "cannot write", path, s.errnum());
    ctx.exitCode = kExitFailed;
  }
}

}  // namespace

void ReportFileError(CommandContext& ctx, const char* what, const std::string& path, int errnum) {
  ctx.err << "tamsor-cli: " << what << ' ' << path << ": "
          << (errnum != 0 ? std::strerror(errnum) : "the file is empty") << '\n';
}

void AddSchemeCommands(CLI::App& app, CommandContext& ctx) {
  CLI::App* scheme = app.add_subcommand("scheme", "Show, measure or export a cleaning scheme");
  scheme->require_subcommand(1);

  // Owned by the callbacks; CLI11 keeps the subcommands alive as long as the app.
  auto file = std::make_shared<std::string>();

  CLI::App* show = scheme->add_subcommand(
      "show", "Print the scheme as a tree with its check states (the built-in one without FILE)");
  show->add_option("FILE", *file, "Scheme file");
  show->callback([&ctx, file] { Show(ctx, *file); });

  CLI::App* stats = scheme->add_subcommand(
      "stats", "Print the item count, the depth and the checked rules a run would use");
  stats->add_option("FILE", *file, "Scheme file");
  stats->callback([&ctx, file] { Stats(ctx, *file); });

  CLI::App* exp = scheme->add_subcommand("export", "Write the built-in scheme to FILE");
  exp->add_option("FILE", *file, "Destination file")->required();
  exp->callback([&ctx, file] { Export(ctx, *file); });
}

}  // namespace tamsor
