#!/usr/bin/env bash
# Crash test of the whole game under AddressSanitizer + UndefinedBehaviorSanitizer: the bot plays
# every authored stage in both modes, then the windowed front end runs under Xvfb for a few
# minutes with random taps. Fails on a crash, a sanitizer report, a bot run without a result, or
# a non-zero exit.
#
#   scripts/soak.sh [WINDOW_SECONDS [SEED]]     default: 180 seconds, seed 1
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
MURKWELL_WITH_XVFB=1
MURKWELL_PACKAGES+=(xvfb xauth)
murkwell_setup

WINDOW_SECONDS=${1:-180}
SEED=${2:-1}
BUILD=${BUILD_DIR:-build-test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMURKWELL_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j"$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target murkwell

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
LOGS=$(mktemp -d)
export MURKWELL_DATA_DIR="$LOGS/data"
failures=0

# A run is clean when it exits 0 and no sanitizer wrote a report.
check() {  # check NAME STATUS LOG
  if [ "$2" -ne 0 ] || grep -qE 'runtime error|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer' "$3"; then
    echo "FAIL $1 (exit $2; see $3)"
    failures=$((failures + 1))
    return 1
  fi
  return 0
}

# --- the bot on every authored stage, both modes ------------------------------------------------
stage=1
while [ -f "assets/scenes/Game_$stage.json" ]; do
  for mode in normal timeattack; do
    log="$LOGS/stage${stage}_$mode.log"
    set +e
    "$BUILD/murkwell" --headless --stage "$stage" --mode "$mode" --autoplay --seed "$SEED" >"$log.out" 2>"$log"
    status=$?
    set -e
    if check "stage $stage $mode" "$status" "$log"; then
      result=$(grep -o '"result":"[a-z]*"' "$log.out" || true)
      if [ -z "$result" ]; then
        echo "FAIL stage $stage $mode: no result line"
        failures=$((failures + 1))
      else
        echo "ok   stage $stage $mode: $(grep '"result"' "$log.out")"
      fi
    fi
  done
  stage=$((stage + 1))
done

# --- the window, random taps --------------------------------------------------------------------
taps=()
RANDOM=$SEED
for ((i = 0; i < WINDOW_SECONDS * 2; i++)); do
  taps+=(--tap "$((RANDOM % 1334)),$((RANDOM % 750))@$((RANDOM % WINDOW_SECONDS)).$((RANDOM % 10))")
done
log="$LOGS/window.log"
set +e
xvfb-run -a -s "-screen 0 1334x750x24" "$BUILD/murkwell" --seconds "$WINDOW_SECONDS" --seed "$SEED" \
  --trace "$LOGS/window.jsonl" "${taps[@]}" >"$log.out" 2>"$log"
status=$?
set -e
if check "window, $WINDOW_SECONDS s of random taps" "$status" "$log"; then
  scenes=$(grep -o '"kind":"scene","name":"[A-Za-z_0-9]*"' "$LOGS/window.jsonl" | sed 's/.*"name":"//; s/"$//' | sort | uniq -c | tr '\n' ' ')
  echo "ok   window, $WINDOW_SECONDS s, ${#taps[@]} tap arguments; scenes loaded: $scenes"
fi

echo "logs in $LOGS"
[ "$failures" -eq 0 ] && echo "soak: no crash and no sanitizer report" || echo "soak: $failures failed"
exit $((failures > 0))
