# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# bash completion for tamsor-cli

_tamsor_cli() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  fi
  local presets="classic visual-studio cmake rust node python dotnet jvm qmake autotools meson dart elixir swift zig haskell sbt php godot unity unreal terraform pixi all"
  local settings="DeleteToRecycle EndClose MiniTray SavePathList CurrentTreeFile InitStartTree
    PreviewBeforeDelete LogShown WindowPos WindowSize OlderThanDays
    ScopeRules IncludeTracked IncludeUnignored Jobs Language HiddenLogHeight SettingsSize PreviewSize ViewerSize"
  local lists="LastPathList TreesList"

  local command="" sub="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      -*) ;;
      *)
        if [ -z "$command" ]; then
          command=${words[i]}
        elif [ -z "$sub" ]; then
          sub=${words[i]}
        fi
        ;;
    esac
  done

  case $prev in
    --preset)
      mapfile -t COMPREPLY < <(compgen -W "$presets" -- "$cur")
      return
      ;;
    --scheme)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --exclude | --older-than | --jobs | -j)
      return
      ;;
  esac

  case $command in
    "")
      mapfile -t COMPREPLY < <(compgen -W "clean scheme settings history undo trash help --help
        --version -V" -- "$cur")
      ;;
    clean)
      if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--scheme --builtin --preset --exclude --older-than
          --jobs -j --permanent --trash --yes -y --json --dry-run -n --quiet -q --bytes
          --include-tracked --include-unignored --explain --help" -- "$cur")
      else
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      fi
      ;;
    scheme)
      case $sub in
        "") mapfile -t COMPREPLY < <(compgen -W "list show stats export --help" -- "$cur") ;;
        list) mapfile -t COMPREPLY < <(compgen -W "--help" -- "$cur") ;;
        *)
          if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--preset --help" -- "$cur")
          else
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
          fi
          ;;
      esac
      ;;
    settings)
      case $sub in
        "")
          mapfile -t COMPREPLY < <(compgen -W "show get set unset set-list get-list --help" -- "$cur")
          ;;
        get | set)
          [ "$prev" = "$sub" ] && mapfile -t COMPREPLY < <(compgen -W "$settings" -- "$cur")
          ;;
        unset)
          [ "$prev" = "$sub" ] && mapfile -t COMPREPLY < <(compgen -W "$settings $lists" -- "$cur")
          ;;
        get-list | set-list)
          if [ "$prev" = "$sub" ]; then
            mapfile -t COMPREPLY < <(compgen -W "$lists" -- "$cur")
          elif [ "$sub" = set-list ]; then
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
          fi
          ;;
      esac
      ;;
    undo)
      mapfile -t COMPREPLY < <(compgen -W "--json --help" -- "$cur")
      ;;
    history)
      mapfile -t COMPREPLY < <(compgen -W "--help" -- "$cur")
      ;;
    trash)
      case $sub in
        "") mapfile -t COMPREPLY < <(compgen -W "list empty --help" -- "$cur") ;;
        empty) mapfile -t COMPREPLY < <(compgen -W "--older-than --yes -y --help" -- "$cur") ;;
      esac
      ;;
    help)
      mapfile -t COMPREPLY < <(compgen -W "clean scheme settings history undo trash" -- "$cur")
      ;;
  esac
}
complete -F _tamsor_cli tamsor-cli
