#!/bin/sh
# CPU per machine second of veko in the headless host, and machine seconds
# run a wall second: the main loop in each scan mode and with each dialog
# open, after the splash is skipped. The lead-in is run alone and taken away.
#   bench/veko/headless_cost.sh [PROGRAM]    default: build/bin/veko
# MACHINE_SECONDS (default 30) sets the machine time measured.
set -eu
prog=${1:-build/bin/veko}
secs=${MACHINE_SECONDS:-30}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# CPU ms and wall ms of one headless run of script $1.
run() {
  t0=$(date +%s%N)
  perf stat -x, -e task-clock -o "$dir/stat" "$prog" --host=headless --script="$1" \
    >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  awk -F, -v w="$(((t1 - t0) / 1000))" '/task-clock/ { print $1, w / 1000 }' "$dir/stat"
}
for what in "radar -" "straight h" "circular R" "spiral X" "about G" "help U" "customize C"; do
  name=${what% *}
  key=${what#* }
  {
    echo "key z z z"
    echo "wait 1500"
    [ "$key" = - ] || echo "key $key"
    echo "wait 1000"
  } >"$dir/lead.txt"
  cp "$dir/lead.txt" "$dir/full.txt"
  echo "wait $((secs * 1000))" >>"$dir/full.txt"
  set -- $(run "$dir/full.txt") $(run "$dir/lead.txt")
  awk -v f="$1" -v fw="$2" -v l="$3" -v lw="$4" -v s="$secs" -v n="$name" 'BEGIN {
    printf "%-10s %6.2f ms CPU a machine second, %5.0f machine s a wall s\n", n,
           (f - l) / s, s * 1000 / (fw - lw) }'
done
