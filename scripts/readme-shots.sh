#!/usr/bin/env bash
# Takes the README's pictures: the title and a stage in play, drawn in a window under Xvfb, into
# build/shots/ (generated, not committed).
#   scripts/readme-shots.sh [BUILD_DIR]     (default build: the Release build ./play.sh makes)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$build/murkwell"
[[ -x "$bin" ]] || { echo "no $bin: build first (./play.sh builds it)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: apt-get install xvfb" >&2; exit 1; }
out="$build/shots"
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy
shot() { xvfb-run -a -s "-screen 0 1334x750x24" "$bin" --data-dir "$data" --fixed-frames "$@"; }
# A first headless run past stage 1's tutorial, so the title opens as it does for a returning player.
"$bin" --headless --stage 2 --frames 5 --data-dir "$data" >/dev/null 2>&1
shot --scene Title --seconds 4 --screenshot "$out/title.png" >/dev/null 2>&1
shot --stage 11 --autoplay --seed 2 --seconds 40 --screenshot "$out/play.png" >/dev/null 2>&1
echo "$out/title.png"
echo "$out/play.png"
