#!/usr/bin/env bash
# Kills a writing copy of the settings store a thousand times (or KILLS times) at random
# moments, then checks every file with SQLite's integrity check and the values against what the
# writer reported, and prints the figures. Needs the test build: ./test.sh or
#   cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMURKWELL_SANITIZE=ON && cmake --build build-test
# Usage: scripts/store-crash.sh [KILLS]      (BUILD_DIR picks another build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-test}
tests="$BUILD_DIR/murkwell_tests"
if [[ ! -x "$tests" ]]; then
  echo "store-crash: $tests is missing; build the tests first (./test.sh)" >&2
  exit 2
fi
export MURKWELL_STORE_KILLS=${1:-1000}
export MURKWELL_DATA_DIR=$(mktemp -d)
trap 'rm -rf "$MURKWELL_DATA_DIR"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
exec "$tests" --gtest_also_run_disabled_tests --gtest_filter='SettingsStoreCrashTest.DISABLED_ManyKills' --gtest_brief=1
