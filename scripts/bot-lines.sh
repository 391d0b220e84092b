#!/bin/sh
# The bot's result lines for stages 1-3 x seeds 1-5, each run with a data folder of its own,
# printed in stage and seed order. Two trees that play the same print the same lines:
#   scripts/bot-lines.sh build/murkwell > /tmp/a.txt   ...   diff /tmp/a.txt /tmp/b.txt
# Runs four at a time.
set -eu
bin=$(realpath "${1:-build/murkwell}")
out=$(mktemp -d)
for stage in 1 2 3; do for seed in 1 2 3 4 5; do echo "$stage $seed"; done; done |
  xargs -P 4 -L 1 sh -c 'd=$(mktemp -d); "$0" --headless --stage "$1" --autoplay --seed "$2" --data-dir "$d" 2>/dev/null |
    grep "^{\"stage\"" > "'"$out"'/$1-$2.txt"; rm -rf "$d"' "$bin"
for stage in 1 2 3; do for seed in 1 2 3 4 5; do cat "$out/$stage-$seed.txt"; done; done
rm -rf "$out"
