// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "app/cli/cli.h"

#include <CLI/CLI.hpp>

#include "app/cli/commands.h"
#include "report/language.h"
#include "report/messages.h"
#include "settings/settings.h"

namespace tamsor {

int RunCli(FileSystem& fs, int argc, const char* const* argv, std::ostream& out,
           std::ostream& err) {
  CLI::App app{"Tamsor: removes build intermediates from project folders.", "tamsor-cli"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("tamsor-cli ") + TAMSOR_VERSION);
  SetLanguage(ChooseLanguage(StoredLanguage()));
  CommandContext ctx{fs, out, err, kExitOk};
  AddSchemeCommands(app, ctx);
  AddSettingsCommands(app, ctx);
  AddCleanCommand(app, ctx);
  AddHistoryCommands(app, ctx);
  // Nothing asked: the whole help, so that a first try shows every command.
  if (argc <= 1) {
    err << app.help();
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    app.exit(e, out, err);
    return kExitUsage;
  }
  // Output that could not be written (a full disk, a closed pipe) is a failure, not success.
  out.flush();
  if (!out && ctx.exitCode == kExitOk) {
    err << "tamsor-cli: " << Say("cannot write the output") << '\n';
    return kExitFailed;
  }
  return ctx.exitCode;
}

}  // namespace tamsor
