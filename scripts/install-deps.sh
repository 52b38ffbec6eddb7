#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its benchmarks need
# (fonts with Cyrillic glyphs, among them the 8-point interface font the
# windows are laid out for, and a virtual X server, so that window tests
# and screenshots show real text on a fresh machine),
# when they are missing, plus any packages named as arguments (the fuzzing
# script adds its compiler). Works as root and, through sudo, as a user.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libtiff-dev libjpeg-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wine qt6-translations-l10n xvfb xauth
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
