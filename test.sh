#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Zelvano and runs every test.
#   ./test.sh              the normal build (build/)
#   ./test.sh --sanitize   the same suite under AddressSanitizer + UBSan (build-asan/)
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

preset=default
[ "${1:-}" = "--sanitize" ] && preset=asan

cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
