#!/usr/bin/env bash
# The window figures, the game against a bare SDL2 program, in one X server:
#
#   scripts/window-bench.sh [BUILD_DIR] [ROUNDS] [SECONDS]     (defaults: build-rt 3 15)
#
# BUILD_DIR is a Release build with the benchmarks (murkwell, bare_window, libfirst_present.so).
# Each round runs, one after the other:
#   game   `murkwell --stage 3 --seconds S --profile`       frame and present p50/p99, peak memory
#   bare   `bare_window --seconds S`                        the same frame drawn from the same sheets
#                                                           (its first frame, sheets read, is shown too)
#   launch `murkwell --seconds 3` (the title)               ms to the first presented frame, peak memory
#   window `bare_window --no-draw --seconds 3`              the same for a window that only clears
# Launch is timed from just before the program starts to the return of the first
# SDL_RenderPresent (libfirst_present.so, preloaded into both launch runs): for the game the last
# present whose frame drew from a sheet no earlier frame drew from (the title's first full
# picture: every sheet it shows is in; the first picture of all is shown beside it), for the
# window its first. Peak memory is
# /usr/bin/time's %M. The table gives the median of the rounds and their range.
set -euo pipefail

if [[ "${1:-}" != "--inside" ]]; then
  command -v xvfb-run >/dev/null || { echo "window-bench: xvfb-run is needed" >&2; exit 1; }
  [[ -x /usr/bin/time ]] || { echo "window-bench: /usr/bin/time is needed" >&2; exit 1; }
  export SDL_AUDIODRIVER=dummy
  exec xvfb-run -a -s "-screen 0 1334x750x24" bash "$0" --inside "$@"
fi
shift

build=$(cd "${1:-build-rt}" && pwd)
rounds=${2:-3}
seconds=${3:-15}
game=$build/murkwell
bare=$build/bare_window
probe=$build/libfirst_present.so
for f in "$game" "$bare" "$probe"; do
  [[ -e "$f" ]] || { echo "window-bench: $f is missing (build the benchmarks)" >&2; exit 1; }
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# run NAME ARGS...: stdout to NAME.out, stderr (with the %M line last) to NAME.err.
run() {
  local name=$1
  shift
  MURKWELL_LAUNCH_NS=$(date +%s%N) /usr/bin/time -f "peak_kb %M" "$@" >"$out/$name.out" 2>"$out/$name.err" || {
    echo "window-bench: $name failed:" >&2
    tail -5 "$out/$name.err" >&2
    exit 1
  }
}

for ((i = 1; i <= rounds; ++i)); do
  echo "round $i/$rounds ($(uptime | sed 's/.*load/load/'))" >&2
  data=$(mktemp -d)
  MURKWELL_DATA_DIR=$data run "game$i" "$game" --stage 3 --seconds "$seconds" --profile
  run "bare$i" "$bare" --seconds "$seconds"
  MURKWELL_DATA_DIR=$data LD_PRELOAD=$probe run "launch$i" "$game" --seconds 3
  LD_PRELOAD=$probe run "window$i" "$bare" --no-draw --seconds 3
  rm -rf "$data"
done

python3 - "$out" "$rounds" <<'EOF'
import json, re, statistics, sys
out, rounds = sys.argv[1], int(sys.argv[2])

def jline(name, key):
    for line in open(f"{out}/{name}.out"):
        if line.startswith("{") and f'"{key}"' in line:
            return json.loads(line)[key]
    sys.exit(f"window-bench: no {key} line from {name}")

def err(name, pattern):
    m = re.findall(pattern, open(f"{out}/{name}.err").read())
    if not m:
        sys.exit(f"window-bench: {name} printed no {pattern}")
    return float(m[-1])

rows = {k: [] for k in ("g50", "g99", "gp50", "gp99", "b50", "b99", "bp50", "bp99",
                        "gl", "gf", "wl", "bl", "gm", "gtm", "bm", "wm")}
for i in range(1, rounds + 1):
    g, b = jline(f"game{i}", "profile"), jline(f"bare{i}", "bare")
    rows["g50"].append(g["frame"]["p50"]); rows["g99"].append(g["frame"]["p99"])
    rows["gp50"].append(g["present"]["p50"]); rows["gp99"].append(g["present"]["p99"])
    rows["b50"].append(b["frame"]["p50"]); rows["b99"].append(b["frame"]["p99"])
    rows["bp50"].append(b["present"]["p50"]); rows["bp99"].append(b["present"]["p99"])
    sheets = re.findall(r"sheet_first_present_ms ([0-9.]+) pixels ([0-9]+)", open(f"{out}/launch{i}.err").read())
    if not sheets:
        sys.exit(f"window-bench: launch{i} drew from no sheet")
    # The title's full picture: the present after which no frame of the run draws a sheet it
    # had not drawn before (every sheet the title shows is in).
    rows["gl"].append(max(float(m[0]) for m in sheets))
    rows["gf"].append(err(f"launch{i}", r"first_drawn_present_ms ([0-9.]+)"))
    rows["bl"].append(b["first_present_ms"])
    rows["wl"].append(err(f"window{i}", r"first_present_ms ([0-9.]+)"))
    rows["gm"].append(err(f"game{i}", r"peak_kb ([0-9]+)") / 1024)
    rows["gtm"].append(err(f"launch{i}", r"peak_kb ([0-9]+)") / 1024)
    rows["bm"].append(err(f"bare{i}", r"peak_kb ([0-9]+)") / 1024)
    rows["wm"].append(err(f"window{i}", r"peak_kb ([0-9]+)") / 1024)
med = {k: statistics.median(v) for k, v in rows.items()}

def cell(k, digits=1):
    v = rows[k]
    return f"{med[k]:.{digits}f} ({min(v):.{digits}f}–{max(v):.{digits}f})"

def verdict(ok):
    return "met" if ok else "NOT met"

print(f"{'':28} {'game':>22} {'bare':>22}  goal")
print(f"{'frame p50 ms':28} {cell('g50', 2):>22} {cell('b50', 2):>22}")
print(f"{'frame p99 ms':28} {cell('g99', 2):>22} {cell('b99', 2):>22}  "
      f"≤ 1.3 × bare: {med['g99'] / med['b99']:.2f} × — {verdict(med['g99'] <= 1.3 * med['b99'])}")
print(f"{'  present p50 ms':28} {cell('gp50', 2):>22} {cell('bp50', 2):>22}")
print(f"{'  present p99 ms':28} {cell('gp99', 2):>22} {cell('bp99', 2):>22}")
print(f"{'launch ms (title / window)':28} {cell('gl', 0):>22} {cell('wl', 0):>22}  "
      f"≤ window + 100: +{med['gl'] - med['wl']:.0f} ms — {verdict(med['gl'] <= med['wl'] + 100)}")
print(f"{'  first picture / + sheets':28} {cell('gf', 0):>22} {cell('bl', 0):>22}")
print(f"{'peak MB, stage 3 / sprites':28} {cell('gm'):>22} {cell('bm'):>22}")
print(f"{'peak MB, title / window':28} {cell('gtm'):>22} {cell('wm'):>22}")
print(f"{'':28} {'':>22} {'':>22}  stage 3 ≤ window + 40: +{med['gm'] - med['wm']:.0f} MB — "
      f"{verdict(med['gm'] <= med['wm'] + 40)}")
print(f"(median of {rounds} rounds, range in brackets; bare = bare_window drawing the recorded "
      f"stage-3 frame, window = bare_window --no-draw)")
EOF
