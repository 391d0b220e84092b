#!/usr/bin/env bash
# Records the stored regression runs again (tests/recordings/*.jsonl) and their expected traces
# (*.trace.jsonl), with the bot playing each case anew. Run it after a change to the stages, the
# bot or anything else that changes what a run does, look at the new result lines, and commit.
#
#   scripts/rerecord.sh [BUILD_DIR]     (default build-test: the build the suite replays with)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
bin="$build/murkwell"
[[ -x "$bin" ]] || { echo "no $bin: build first" >&2; exit 1; }
out=tests/recordings
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# name | the run's arguments
cases=(
  "stage1_clear|--stage 1 --autoplay --seed 3"
  "stage8_over_continue|--stage 8 --autoplay --seed 5"
  "stage4_bonus|--stage 4 --autoplay --seed 3"
  "stage10_boss|--stage 10 --autoplay --seed 1"
)
for c in "${cases[@]}"; do
  name=${c%%|*}
  args=${c#*|}
  data=$(mktemp -d)
  # shellcheck disable=SC2086
  result=$("$bin" --headless $args --data-dir "$data" --record "$out/$name.jsonl" --trace "$out/$name.trace.jsonl" 2>/dev/null | tail -1)
  rm -rf "$data"
  echo "$name: $result"
done
