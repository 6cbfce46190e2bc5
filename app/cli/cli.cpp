// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "app/cli/cli.h"

#include <CLI/CLI.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "app/cli/commands.h"
#include "app/cli/printable.h"
#include "report/language.h"
#include "report/messages.h"
#include "settings/settings.h"

namespace tamsor {

namespace {

// A parse error in our words, and where to read more.
std::string ParseErrorText(const CLI::ParseError& e) {
  const std::string what = e.what();
  // Returns what follows the mark, or the whole text when the mark is absent, so a differently
  // worded library message is still shown in full.
  const auto after = [&what](std::string_view mark) {
    const std::size_t at = what.find(mark);
    return at == std::string::npos ? what : what.substr(at + mark.size());
  };
  // The text is tested as well as the type, because a missing required option raises the same
  // error class.
  if (dynamic_cast<const CLI::RequiredError*>(&e) && what.find("subcommand") != std::string::npos) {
    return Say(
        "name a command: clean, undo, history, trash, scheme or settings (see: tamsor-cli --help)");
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    return Say("not an option or argument this command takes: {} (see: tamsor-cli COMMAND --help)",
               {after(": ")});
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&e)) {
    // The library writes "A excludes B": "--scheme excludes --builtin" is split into the two
    // names.
    const std::size_t at = what.find(" excludes ");
    if (at != std::string::npos) {
      return Say("{} and {} cannot be used together",
                 {what.substr(0, at), what.substr(at + std::string_view(" excludes ").size())});
    }
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) &&
      what.find(" missing") != std::string::npos) {
    // Takes apart a text such as "--scheme: 1 required FILE missing": the part before the colon is
    // the option, and the part between "required " and " missing" is the value, FILE.
    const std::string option = what.substr(0, what.find(':'));
    const std::string value = after("required ");
    return Say("{} needs a value: {}", {option, value.substr(0, value.find(" missing"))});
  }
  return Say("{} (see: tamsor-cli COMMAND --help)", {what});
}

}  // namespace

int RunCli(FileSystem& fs, int argc, const char* const* argv, std::ostream& out,
           std::ostream& err) {
  // An empty input and no terminal mean that no question is asked, so a permanent deletion goes
  // ahead without one.
  std::istringstream none;
  return RunCli(fs, argc, argv, out, err, none, false);
}

int RunCli(FileSystem& fs, int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           std::istream& in, bool terminal) {
  CLI::App app{"Tamsor: removes build intermediates from project folders.", "tamsor-cli"};
  app.require_subcommand(1);
  app.set_version_flag("-V,--version", std::string("tamsor-cli ") + TAMSOR_VERSION);
  app.footer(
      "Start with: tamsor-cli clean -n DIR (what would go), then tamsor-cli clean DIR.\n"
      "Each command's own options: tamsor-cli COMMAND --help.");
  // Set before the commands are added and before the first Say, so that the messages come out in
  // the chosen language.
  SetLanguage(ChooseLanguage(StoredLanguage()));
  // The command callbacks hold a reference to this and leave their exit status in it, so it must
  // live through app.parse.
  CommandContext ctx{fs, out, err, kExitOk, &in, terminal};
  AddSchemeCommands(app, ctx);
  AddSettingsCommands(app, ctx);
  AddCleanCommand(app, ctx);
  AddHistoryCommands(app, ctx);
  AddTrashCommands(app, ctx);
  // "help" and "help COMMAND", as many programs take them.
  std::vector<std::string> args(argv, argv + argc);
  if (args.size() >= 2 && args[1] == "help") {
    if (args.size() == 2) {
      out << app.help();
      return kExitOk;
    }
    // The empty filter asks for all registered subcommands; without an argument the call would
    // list only those already parsed, and nothing is parsed yet.
    for (const CLI::App* sub : app.get_subcommands({})) {
      if (sub->get_name() == args[2]) {
        out << sub->help();
        return kExitOk;
      }
    }
    err << "tamsor-cli: " << Say("no command '{}' (see: tamsor-cli --help)", {Printable(args[2])})
        << '\n';
    return kExitUsage;
  }
  // Nothing asked: the whole help, so that a first try shows every command.
  if (argc <= 1) {
    err << app.help();
    return kExitUsage;
  }
  try {
    // The chosen command runs within this call, not after it.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // The help and version requests derive from ParseError, so they must be caught first;
    // otherwise asking for help would end as a usage error.
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    // A word where a command goes that names none is that word's fault, said as such.
    const std::string first = argv[1];
    // For "claen" the parser misses a subcommand and no command has that name, so the word is
    // reported. "scheme" alone can miss one too, but it is a known name and gets the general text,
    // as does a first word that starts with a dash.
    const bool unknown =
        dynamic_cast<const CLI::RequiredError*>(&e) && !first.empty() && first.front() != '-' &&
        app.get_subcommands([&first](const CLI::App* sub) { return sub->get_name() == first; })
            .empty();
    err << "tamsor-cli: "
        << (unknown ? Say("unknown command: {} (the commands: clean, undo, history, trash, scheme, "
                          "settings; see: tamsor-cli --help)",
                          {Printable(first)})
                    : ParseErrorText(e))
        << '\n';
    return kExitUsage;
  }
  // Output that could not be written (a full disk, a closed pipe) is a failure, not success.
  out.flush();
  // Replaces only a success: a command that already failed keeps its own, more telling status.
  if (!out && ctx.exitCode == kExitOk) {
    err << "tamsor-cli: " << Say("cannot write the output") << '\n';
    return kExitFailed;
  }
  return ctx.exitCode;
}

}  // namespace tamsor
