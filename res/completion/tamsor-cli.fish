# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# fish completion for tamsor-cli

set -l commands clean scheme settings history undo trash help
set -l presets classic visual-studio cmake rust node python dotnet jvm qmake autotools meson dart elixir swift zig haskell sbt php godot unity unreal terraform pixi all
set -l settings_names DeleteToRecycle EndClose MiniTray SavePathList CurrentTreeFile \
    InitStartTree PreviewBeforeDelete LogShown WindowPos WindowSize \
    OlderThanDays ScopeRules IncludeTracked IncludeUnignored Jobs Language HiddenLogHeight SettingsSize PreviewSize ViewerSize

complete -c tamsor-cli -f
complete -c tamsor-cli -s h -l help -d 'Print help and exit'
complete -c tamsor-cli -n "not __fish_seen_subcommand_from $commands" -s V -l version -d 'Print the version and exit'
complete -c tamsor-cli -n "not __fish_seen_subcommand_from $commands" -a clean -d 'Delete what the scheme names below each DIR'
complete -c tamsor-cli -n "not __fish_seen_subcommand_from $commands" -a scheme -d 'Show, measure or export a cleaning scheme'
complete -c tamsor-cli -n "not __fish_seen_subcommand_from $commands" -a settings -d 'Read and change the stored settings'
complete -c tamsor-cli -n "not __fish_seen_subcommand_from $commands" -a history -d 'List the runs that moved files into the trash'
complete -c tamsor-cli -n "not __fish_seen_subcommand_from $commands" -a undo -d 'Put back what a run moved into the trash'
complete -c tamsor-cli -n "not __fish_seen_subcommand_from $commands" -a trash -d 'List or empty what runs moved into the trash'
complete -c tamsor-cli -n "not __fish_seen_subcommand_from $commands" -a help -d 'Print the help of a command'

# clean
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -a '(__fish_complete_directories)'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -l scheme -r -F -d 'Use this scheme file'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -l builtin -d 'Use the built-in scheme'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean scheme' -l preset -x -a "$presets" -d 'Use a built-in scheme'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -l exclude -x -d 'Leave alone what this glob names'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -l older-than -x -d 'Leave alone folders changed within DAYS days'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -s j -l jobs -x -d 'Threads counting and removing (0-64)'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean empty' -s y -l yes -d 'Do not ask before deleting for good'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -s q -l quiet -d 'Print the summary only'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -l bytes -d 'Sizes to the byte'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -l permanent -d 'Delete permanently'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -l trash -d 'Move into the trash'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean undo' -l json -d 'One JSON object per row'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -s n -l dry-run -d 'Delete nothing; show what would go'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -l include-tracked -d 'Delete files that git tracks too'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -l explain -r -F -d 'Say what decides one entry; delete nothing'
complete -c tamsor-cli -n '__fish_seen_subcommand_from clean' -l include-unignored -d 'Remove build, out, bin... whole even where git does not ignore them'

# scheme
complete -c tamsor-cli -n '__fish_seen_subcommand_from scheme; and not __fish_seen_subcommand_from list show stats export' -a 'list show stats export'
complete -c tamsor-cli -n '__fish_seen_subcommand_from show stats export' -F

# settings
complete -c tamsor-cli -n '__fish_seen_subcommand_from settings; and not __fish_seen_subcommand_from show get set unset set-list get-list' -a 'show get set unset set-list get-list'
complete -c tamsor-cli -n '__fish_seen_subcommand_from settings; and __fish_seen_subcommand_from unset; and test (count (commandline -opc)) -eq 3' -a "$settings_names LastPathList TreesList"
complete -c tamsor-cli -n '__fish_seen_subcommand_from settings; and __fish_seen_subcommand_from get set; and test (count (commandline -opc)) -eq 3' -a "$settings_names"
complete -c tamsor-cli -n '__fish_seen_subcommand_from settings; and __fish_seen_subcommand_from get-list set-list; and test (count (commandline -opc)) -eq 3' -a 'LastPathList TreesList'

# trash
complete -c tamsor-cli -n '__fish_seen_subcommand_from trash; and not __fish_seen_subcommand_from list empty' -a 'list empty'
complete -c tamsor-cli -n '__fish_seen_subcommand_from empty' -l older-than -x -d 'Only runs made at least DAYS days ago'

# help
complete -c tamsor-cli -n '__fish_seen_subcommand_from help' -a 'clean scheme settings history undo trash'
