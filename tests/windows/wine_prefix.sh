#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# Prepares the Wine prefix the Windows build's tests and timings run in, and waits until it is
# ready: Wine's null display driver (no X server needed), and a CJK font linked to the dialog fonts so that Chinese
# is drawn and measured as on a Chinese Windows. Only an empty or missing folder, or one this
# script prepared before (it leaves a mark inside), is touched: anything else, such as a user's
# ~/.wine, is refused and left as it is.
#   wine_prefix.sh PREFIX [WINE]
set -euo pipefail
prefix=${1:?usage: wine_prefix.sh PREFIX [WINE]}
wine=${2:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
mark="$prefix/.tamsor-test-prefix"
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

if [ -e "$prefix" ] && [ ! -e "$mark" ] && [ -n "$(ls -A "$prefix" 2>/dev/null)" ]; then
  echo "wine_prefix.sh: $prefix is a Wine prefix (or folder) these tests did not make: refused," >&2
  echo "  nothing in it was changed. Use an empty folder, or leave WINEPREFIX unset." >&2
  exit 1
fi
[ -f "$font" ] || {
  echo "wine_prefix.sh: $font is missing (Debian's fonts-wqy-microhei)" >&2
  exit 1
}
mkdir -p "$prefix"
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Made by the first program Wine starts in it; the mark says it is ours from then on.
touch "$mark"
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
mkdir -p "$prefix/drive_c/windows/Fonts"
cp "$font" "$prefix/drive_c/windows/Fonts/"
for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Microsoft Sans Serif"; do
  "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v "$face" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
done
# The settings are read when Wine's server starts: the next program starts a new one.
"$wineserver" -w
[ -d "$prefix/drive_c/windows/system32" ] || {
  echo "wine_prefix.sh: Wine did not make the prefix $prefix" >&2
  exit 1
}
