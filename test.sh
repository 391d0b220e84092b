#!/usr/bin/env bash
# Sets up, builds (Debug, with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
murkwell_setup

BUILD_DIR=${BUILD_DIR:-build-test}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMURKWELL_SANITIZE=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Tests never touch the player's real data folder.
export MURKWELL_DATA_DIR=$(mktemp -d)
trap 'rm -rf "$MURKWELL_DATA_DIR"' EXIT
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" "$@"
