#!/usr/bin/env bash
# Soak: the game played headless in an active loop for many hours of game time (the rug, a few
# strokes of digging, the guard called, the shop opened and closed, the settings switches
# flipped, over and over), with its memory (RSS) sampled over time and every warning or error
# of the game counted. Memory must stay flat after the warm-up, and no warning or error appear.
#
#   scripts/soak.sh [GAME_HOURS]        # default 8 hours of game time, on the release build
#   BURROW_SOAK_BINARY=build/dev/app/burrow scripts/soak.sh 0.5
set -euo pipefail
cd "$(dirname "$0")/.."

hours=${1:-8}
binary=${BURROW_SOAK_BINARY:-build/release/app/burrow}
every=${SOAK_SAMPLE_SECONDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One round is about 20 s of game time.
rounds=$(awk -v h="$hours" 'BEGIN { r = int(h * 3600 / 20); print (r < 1 ? 1 : r) }')
sed "s/@ROUNDS@/$rounds/" scripts/soak.scn.in >"$work/soak.scn"

"$binary" --scenario "$work/soak.scn" --data-dir "$work/data" >"$work/out.txt" 2>&1 &
pid=$!
start=$(date +%s)
echo "soak: $rounds rounds (~$hours h of game time) of $binary, pid $pid"
printf '%8s %10s\n' "wall s" "RSS MiB" | tee "$work/rss.txt"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && printf '%8d %10.1f\n' $(( $(date +%s) - start )) "$(echo "$rss/1024" | bc -l)" |
    tee -a "$work/rss.txt"
  sleep "$every"
done
wait "$pid" && code=0 || code=$?
wall=$(( $(date +%s) - start ))
tail -3 "$work/out.txt"
problems=$(grep -cE '^\s+\[(warning|error)\]' "$work/out.txt" || true)
grep -E '^\s+\[(warning|error)\]' "$work/out.txt" | sort | uniq -c | head -20 || true
# Flat memory: compare the last sample with the one at a quarter of the run (after warm-up).
n=$(($(wc -l <"$work/rss.txt") - 1))
if [ "$n" -ge 4 ]; then
  warm=$(awk -v q=$((n / 4 + 2)) 'NR == q { print $2 }' "$work/rss.txt")
  last=$(tail -1 "$work/rss.txt" | awk '{ print $2 }')
  peak=$(tail -n +2 "$work/rss.txt" | awk 'm < $2 { m = $2 } END { print m }')
  echo "soak: RSS after warm-up ${warm} MiB, at the end ${last} MiB, peak ${peak} MiB"
fi
echo "soak: exit $code after ${wall} s of wall time; $problems warning/error line(s)"
[ "$code" -eq 0 ] && [ "$problems" -eq 0 ]
