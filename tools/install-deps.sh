#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the tests, the screenshots and the Debian
# package (cpack, dpkg-shlibdeps) need, when any of them is missing. Uses sudo when
# not run as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev libx11-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang
  fonts-dejavu-core fonts-dejavu-extra xvfb xauth x11-utils xdotool imagemagick curl
  fonts-liberation2
  dbus-daemon
  groff-base man-db appstream desktop-file-utils bash-completion
  dpkg-dev file
  qtkeychain-qt6-dev gnome-keyring
  libphonenumber-dev libcsv-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
