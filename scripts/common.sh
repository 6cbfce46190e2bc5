# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tamsor developers
# Shared by scripts/run and scripts/test: installs what the build needs, configures, builds.
set -euo pipefail

TAMSOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

TAMSOR_PACKAGES=(
  g++ clang-14 cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev libsqlite3-dev libgit2-dev
  qt6-base-dev qt6-translations-l10n qt6-tools-dev qt6-l10n-tools fonts-wqy-microhei
  # The tests check that other trash programs list and restore what we trash.
  trash-cli libglib2.0-bin gvfs dbus
)

# Only the test suite needs these: it cross-builds the Windows parts and runs their tests
# under Wine.
TAMSOR_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 nsis)
# Only the test suite needs these: it builds the Debian package and checks what it installs.
TAMSOR_PACKAGE_PACKAGES=(dpkg-dev lintian appstream desktop-file-utils man-db zsh fish)
# The format and static checks of scripts/lint.
# Only the test suite needs these: strace counts the system calls a run makes.
TAMSOR_TEST_PACKAGES=(strace)
TAMSOR_LINT_PACKAGES=(clang-format-14 clang-tidy-14)

# Installs the Debian packages that are missing; does nothing (and needs no network) otherwise.
# tamsor_ensure_packages [EXTRA...]: also installs the extra packages when they are missing.
tamsor_ensure_packages() {
  local missing=() p
  for p in "${TAMSOR_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
}

# tamsor_wine_prefix DIR: a Wine prefix for the Windows programs' timings and pictures, as the
# Windows tests prepare their own (tests/windows/wine_prefix.sh: the null display driver, a CJK
# font linked to the dialog fonts); DIR must be empty or one it prepared.
tamsor_wine_prefix() {
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  "$TAMSOR_ROOT/tests/windows/wine_prefix.sh" "$1" /usr/lib/wine/wine64
}

# tamsor_build DIR [cmake options...]: configures (the options are kept in DIR's cache), then
# builds what changed.
tamsor_build() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$TAMSOR_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >&2
  elif [ $# -gt 0 ]; then
    cmake "$dir" "$@" >/dev/null
  fi
  cmake --build "$dir" >&2
}
