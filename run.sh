#!/usr/bin/env bash
# Builds Zelvano, installs it under ~/.local and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

prefix="${ZELVANO_PREFIX:-$HOME/.local}"
cmake --preset default -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build --preset default
cmake --install build

exec "$prefix/bin/zelvano-send" --help
