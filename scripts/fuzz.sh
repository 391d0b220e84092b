#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer with
# float-cast-overflow) and runs each for a given time, at most four at once, seeded from assets/.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]     default: 600 seconds, every target
#
# Targets: AssetDocument ComponentFields CommandLine Paths. Inputs that crash land in
# build-fuzz/findings/<target>/; each becomes a case in the test tables. The corpus grows in
# build-fuzz/corpus/<target>/ from one run to the next.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
MURKWELL_PACKAGES+=(clang libclang-rt-14-dev)
murkwell_setup

SECONDS_EACH=${1:-600}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(AssetDocument ComponentFields CommandLine Paths)
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DMURKWELL_FUZZ=ON -DMURKWELL_BUILD_TESTS=OFF -DMURKWELL_BUILD_BENCH=OFF \
  -DMURKWELL_GENERATE_ASSETS=OFF >/dev/null
cmake --build "$BUILD" -j4 --target "${TARGETS[@]/#/fuzz_}"

# --- seeds ------------------------------------------------------------------------------------
seed() {  # seed TARGET: fills build-fuzz/corpus/TARGET when it is empty
  local dir="$BUILD/corpus/$1"
  mkdir -p "$dir"
  [ -n "$(ls -A "$dir")" ] && return 0
  case "$1" in
    AssetDocument)
      find assets/scenes assets/templates assets/data -name '*.json' -exec cp -t "$dir" {} + 2>/dev/null ||
        find assets/scenes assets/templates assets/data -name '*.json' | while read -r f; do
          cp "$f" "$dir/$(echo "$f" | tr '/' '_')"; done ;;
    ComponentFields)
      # One seed per component written in assets/: "Type\n{fields}".
      python3 - "$dir" <<'PY'
import json, pathlib, sys
out = pathlib.Path(sys.argv[1]); n = 0
def walk(obj):
    global n
    if isinstance(obj, dict):
        for c in obj.get("components", []) if isinstance(obj.get("components"), list) else []:
            if isinstance(c, dict) and isinstance(c.get("type"), str):
                (out / f"c{n}").write_text(c["type"] + "\n" + json.dumps(c)); n += 1
        for v in obj.values(): walk(v)
    elif isinstance(obj, list):
        for v in obj: walk(v)
for f in pathlib.Path("assets").rglob("*.json"):
    if f.parts[1] in ("scenes", "templates"):
        walk(json.loads(f.read_text()))
PY
      ;;
    CommandLine)
      for s in "640,360@1.5" "0,0" "1334x750" "16X16" "42" "18446744073709551615"; do
        printf '%s' "$s" > "$dir/$(printf '%s' "$s" | md5sum | cut -c1-12)"; done ;;
    Paths)
      for s in "https://murkwell.example/store" "mailto:hello@example.org" "market://details?id=x" \
               "Prefaps/Shield" "Audios/SE_Button" "templates/Prefaps/UI/GameHUD" "../x" "/etc/passwd"; do
        printf '%s' "$s" > "$dir/$(printf '%s' "$s" | md5sum | cut -c1-12)"; done ;;
  esac
}

# --- runs -------------------------------------------------------------------------------------
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run() {  # run TARGET: one libFuzzer run; its log in build-fuzz/logs/TARGET.log
  local t=$1 findings="$BUILD/findings/$1/"
  mkdir -p "$findings" "$BUILD/logs"
  local maxlen=4096
  case "$t" in AssetDocument|ComponentFields) maxlen=200000 ;; esac
  "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -max_len="$maxlen" -timeout=20 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings" "$BUILD/corpus/$t" >"$BUILD/logs/$t.log" 2>&1 || true
}
for t in "${TARGETS[@]}"; do seed "$t"; done
export -f run
export BUILD SECONDS_EACH
printf '%s\n' "${TARGETS[@]}" | xargs -P 4 -I{} bash -c 'run {}'

# --- what came of it ----------------------------------------------------------------------------
status=0
printf '%-16s %14s %8s %9s\n' target executions minutes findings
for t in "${TARGETS[@]}"; do
  log="$BUILD/logs/$t.log"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  secs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' | tail -1)
  found=$(find "$BUILD/findings/$t" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%-16s %14s %8s %9s\n' "$t" "${execs:-?}" "$(( ${secs:-0} / 60 ))" "$found"
  [ "$found" -eq 0 ] || status=1
done
exit $status
