#!/bin/sh
# CPU use of veko's main loop left alone in a window on an X display, and
# of the X server meanwhile; the splash is skipped with three keys.
#   DISPLAY=:N bench/veko/idle_window.sh [SCALE [PROGRAM [ARGS...]]]
# MEASURE_SECONDS (default 20) sets the measuring time; XSERVER_PID names
# the X server to measure as well; KEYS are pressed after the splash (G for
# the About pop-up, U for help, C for customize).
set -eu
scale=${1:-2}
prog=${2:-build/bin/veko}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
secs=${MEASURE_SECONDS:-20}
"$prog" --host=sdl --scale="$scale" "$@" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
sleep 1.5
win=$(xdotool search --sync --pid "$pid" | head -1)
for k in z z z ${KEYS:-}; do xdotool key --window "$win" "$k"; sleep 0.3; done
sleep 3
run_ns() { cut -d' ' -f1 "/proc/$1/schedstat"; }
n0=$(run_ns "$pid")
x0=0
[ -n "${XSERVER_PID:-}" ] && x0=$(run_ns "$XSERVER_PID")
sleep "$secs"
n1=$(run_ns "$pid")
x1=0
[ -n "${XSERVER_PID:-}" ] && x1=$(run_ns "$XSERVER_PID")
awk -v n="$((n1 - n0))" -v x="$((x1 - x0))" -v s="$secs" -v k="$scale" 'BEGIN {
  printf "scale %d: program %.2f%% of a core, X server %.2f%%\n", k, n / (s * 1e9) * 100,
         x / (s * 1e9) * 100 }'
