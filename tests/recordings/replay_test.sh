#!/usr/bin/env bash
# Plays a stored recording back headless and compares its trace with the stored one.
#   replay_test.sh MURKWELL RECORDING
set -uo pipefail
bin=$1
recording=$2
expected=${recording%.jsonl}.trace.jsonl
out=$("$bin" --headless --replay "$recording" --expect-trace "$expected" 2>&1)
status=$?
if [[ $status -ne 0 ]]; then
  grep -A2 -E "parts from|murkwell: --replay" <<<"$out" | head -20
  echo
  echo "The replay of $(basename "$recording") no longer gives its stored trace (status $status)."
  echo "If stages, the bot or the game changed on purpose, record the runs again with"
  echo "scripts/rerecord.sh and commit the new files in tests/recordings/."
  exit 1
fi
grep '"result"' <<<"$out" | tail -1
