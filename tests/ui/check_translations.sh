#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# Fails when a text of the desktop program has no English translation, or the catalogue holds
# texts the program no longer has: the catalogue brought up to date must be the one in the tree.
# Usage: check_translations.sh SOURCE_ROOT
set -u
root=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsor-ts.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$root/res/i18n/tamsor_en.ts" "$work/tamsor_en.ts"
"$root/scripts/update-translations" "$work/tamsor_en.ts" || exit 1
status=0
if grep -q 'type="unfinished"' "$work/tamsor_en.ts"; then
  echo "texts without an English translation (scripts/update-translations, then translate):"
  grep -B2 'type="unfinished"' "$work/tamsor_en.ts" | grep '<source>'
  status=1
fi
if ! cmp -s "$work/tamsor_en.ts" "$root/res/i18n/tamsor_en.ts"; then
  echo "res/i18n/tamsor_en.ts is not up to date with the sources (scripts/update-translations):"
  diff "$root/res/i18n/tamsor_en.ts" "$work/tamsor_en.ts" | head -40
  status=1
fi
exit $status
