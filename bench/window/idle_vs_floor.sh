#!/bin/sh
# Idle CPU of veko at 2x beside the floor (window_floor), measured at the
# same time, each on a private Xvfb so that the program's and the X
# server's share are counted apart. Any number of veko builds may be given,
# as before and after a change.
#   bench/window/idle_vs_floor.sh BUILD/bin/window_floor VEKO [VEKO...]
# MEASURE_SECONDS (default 20); KEYS are pressed after the splash.
set -eu
floor=$1
shift
secs=${MEASURE_SECONDS:-20}
dir=$(mktemp -d)
pids=""
trap 'for p in $pids; do kill "$p" 2>/dev/null || true; done; rm -rf "$dir"' EXIT
# start NAME COMMAND...: a private Xvfb and the command on it.
start() {
  name=$1
  shift
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dir/$name.display" >/dev/null 2>&1 &
  echo $! >"$dir/$name.xpid"
  pids="$pids $!"
  while [ ! -s "$dir/$name.display" ]; do sleep 0.05; done
  display=":$(cat "$dir/$name.display")"
  (cd "$dir" && DISPLAY=$display exec "$@") >/dev/null 2>&1 &
  echo $! >"$dir/$name.pid"
  pids="$pids $!"
  echo "$display" >"$dir/$name.at"
}
start floor "$floor" --scale=2
i=0
for v in "$@"; do
  i=$((i + 1))
  echo "veko$i: $v"
  start "veko$i" "$v" --host=sdl --scale=2
done
sleep 1.5
i=0
for v in "$@"; do
  i=$((i + 1))
  d=$(cat "$dir/veko$i.at")
  win=$(DISPLAY=$d xdotool search --sync --pid "$(cat "$dir/veko$i.pid")" | head -1)
  for k in z z z ${KEYS:-}; do DISPLAY=$d xdotool key --window "$win" "$k"; sleep 0.3; done
done
sleep 3
run_ns() { cut -d' ' -f1 "/proc/$1/schedstat"; }
names="floor"
i=0
for v in "$@"; do i=$((i + 1)); names="$names veko$i"; done
for n in $names; do
  echo "$(run_ns "$(cat "$dir/$n.pid")") $(run_ns "$(cat "$dir/$n.xpid")")" >"$dir/$n.t0"
done
sleep "$secs"
for n in $names; do
  set -- $(cat "$dir/$n.t0")
  p=$(( $(run_ns "$(cat "$dir/$n.pid")") - $1 ))
  x=$(( $(run_ns "$(cat "$dir/$n.xpid")") - $2 ))
  awk -v n="$n" -v p="$p" -v x="$x" -v s="$secs" \
    'BEGIN { printf "%-6s program %.2f%% of a core, X server %.2f%%\n", n, p / (s * 1e7), x / (s * 1e7) }'
done
