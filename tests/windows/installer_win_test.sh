#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# The Windows installer under Wine: a silent per-user install (files, Start menu entry,
# uninstall entry, the installed command line runs), then a silent uninstall, run in place,
# that leaves nothing but itself and the user's settings.
# Usage: installer_win_test.sh WINE SETUP_EXE VERSION
set -u
wine=$1
setup=$2
version=$3
server="$(dirname "$wine")/wineserver"
status=0
fail() { echo "$1"; status=1; }

# /D= takes the rest of the command line as it is: Wine would quote a path with spaces.
win_dir='C:\users\Public\TamsorInstallerTest'
unix_of() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tamsor'

"$wine" "$setup" /S "/D=$win_dir" || fail "the installer failed"
"$server" -w
dir=$(unix_of "$win_dir")
for f in tamsor.exe tamsor-cli.exe uninstall.exe LICENSE.txt; do
  [ -f "$dir/$f" ] || fail "not installed: $f"
done
appdata=$("$wine" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
menu="$(unix_of "$appdata")/Microsoft/Windows/Start Menu/Programs"
[ -f "$menu/Tamsor.lnk" ] || fail "no Start menu entry in $menu"
"$wine" reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry"
out=$("$wine" "$win_dir\\tamsor-cli.exe" --version 2>&1 | tr -d '\r')
case "$out" in
  *"$version"*) ;;
  *) fail "the installed tamsor-cli.exe says: $out" ;;
esac

"$wine" reg add 'HKCU\Software\Tamsor' /v InstallerTest /d 1 /f >/dev/null 2>&1
# _?= runs the uninstaller where it is and waits for it: without it, it copies itself to the
# temporary folder and starts that copy, which under Wine now and then fails to start. Run so,
# it cannot remove itself, nor so the folder holding it.
"$wine" "$win_dir\\uninstall.exe" /S "_?=$win_dir" || fail "the uninstaller failed"
"$server" -w
left=$(ls -A "$dir" 2>/dev/null)
[ "$left" = uninstall.exe ] || fail "left behind: $left"
rm -rf "$dir"
[ -e "$menu/Tamsor.lnk" ] && fail "the Start menu entry stayed"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry stayed"
"$wine" reg query 'HKCU\Software\Tamsor' /v InstallerTest >/dev/null 2>&1 ||
  fail "a silent uninstall removed the settings"
"$wine" reg delete 'HKCU\Software\Tamsor' /v InstallerTest /f >/dev/null 2>&1
exit $status
