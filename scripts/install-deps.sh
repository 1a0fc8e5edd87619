#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kestran need, when
# any is missing. Needs root (or sudo) only when something must be installed.
set -euo pipefail

# ansilove draws the ANSI display file and libpng-dev reads its PNG back;
# iconv (libc-bin) turns that file's CP437 into UTF-8 for tmux; mandoc lints
# the manual pages and systemd verifies the units; strace watches that
# kestran-check makes no call that writes a file, and jq parses its JSON.
packages=(g++ cmake ninja-build libgtest-dev tmux util-linux ansilove strace
  libpng-dev libc-bin mandoc systemd jq)
if [ "${KESTRAN_WITH_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev clang-format)
fi
if [ "${KESTRAN_WITH_BROWSER:-0}" = 1 ]; then
  packages+=(chromium)
fi
if [ "${KESTRAN_WITH_PACKAGING:-0}" = 1 ]; then
  # The Debian package: build flags, dpkg-shlibdeps (with file), lintian,
  # man -w, and shellcheck for the scripts.
  packages+=(dpkg-dev file lintian man-db shellcheck)
fi
if [ "${KESTRAN_WITH_VALGRIND:-0}" = 1 ]; then
  packages+=(valgrind)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
