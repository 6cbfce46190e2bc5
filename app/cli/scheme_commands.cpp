// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// tamsor-cli scheme show|stats|export
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "app/cli/cli.h"
#include "app/cli/commands.h"
#include "app/cli/row_output.h"
#include "engine/rule_tree.h"
#include "platform/text.h"
#include "scheme/default_scheme.h"
#include "scheme/scheme_tree.h"

namespace tamsor {

namespace {

// Loads the built-in scheme (empty path) or a file into a tree prepared as the settings dialog
// prepares its own. False, with a message, when the file cannot be read.
bool LoadScheme(CommandContext& ctx, const std::string& path, CSchemeTree& tree) {
  PrepareSchemeTree(tree);
  if (path.empty()) {
    return tree.LoadSchemeResource(kDefaultSchemeResourceId, kDefaultSchemeResourceType) == 1;
  }
  errno = 0;
  if (tree.LoadSchemeFile(path) == 1) return true;
  ReportFileError(ctx, "cannot read", path, errno);
  ctx.exitCode = kExitFailed;
  return false;
}

const char* CheckMark(const CSchemeTree& tree, HTREEITEM h) {
  if (tree.IsSeparator(h)) return "---";
  switch (tree.GetStateImageIndex(h) & 3) {
    case kStateChecked:
      return "[x]";
    case kStatePartial:
      return "[-]";
    default:
      return "[ ]";
  }
}

void Show(CommandContext& ctx, const std::string& path) {
  CSchemeTree tree;
  if (!LoadScheme(ctx, path, tree)) return;
  std::string line;
  tree.VisitInOrder(tree.GetRootItem(), [&](HTREEITEM h, int depth) {
    line.assign(static_cast<std::size_t>(depth) * 2, ' ');
    line += CheckMark(tree, h);
    line += ' ';
    line += Printable(tree.ItemTextRef(h));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += '\n';
    ctx.out << line;
  });
}

void Stats(CommandContext& ctx, const std::string& path) {
  CSchemeTree tree;
  if (!LoadScheme(ctx, path, tree)) return;
  int depth = 0;
  tree.VisitInOrder(tree.GetRootItem(), [&](HTREEITEM, int d) { depth = std::max(depth, d); });
  const RuleTreePtr rules(BuildRuleTree(tree, tree.GetRootItem()));
  const RuleCounts counts = CountCheckedRules(rules.get());
  ctx.out << "items " << tree.GetCount() << "\ndepth " << depth << "\nfolder-rules "
          << counts.nFolders << "\nfile-type-rules " << counts.nFileTypes << '\n';
}

void Export(CommandContext& ctx, const std::string& path) {
  CSchemeTree tree;
  LoadScheme(ctx, std::string(), tree);
  errno = 0;
  if (tree.SaveSchemeFile(tree.GetRootItem(), path) != 1) {
    ReportFileError(ctx, "cannot write", path, errno);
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
