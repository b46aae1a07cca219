#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Zelvano, installs it under ~/.local (or $ZELVANO_PREFIX), makes the user's
# installation with zelvano-setup and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

prefix="${ZELVANO_PREFIX:-$HOME/.local}"
cmake --preset default -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build --preset default
cmake --install build

"$prefix/bin/zelvano-setup"
exec "$prefix/bin/zelvano"
