#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# Runs a Windows program of the tests under Wine, in WINEPREFIX when it is set, else in the
# prefix the build folder keeps for them (which the wine_prefix test prepares first).
#   wine_run.sh WINE DEFAULT_PREFIX PROGRAM [ARGS...]
wine=$1
export WINEPREFIX=${WINEPREFIX:-$2}
shift 2
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec "$wine" "$@"
