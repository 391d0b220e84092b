#!/usr/bin/env bash
# Sets up, builds (Release) and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
murkwell_setup

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMURKWELL_BUILD_TESTS=OFF -DMURKWELL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target murkwell
exec "$BUILD_DIR/murkwell" "$@"
