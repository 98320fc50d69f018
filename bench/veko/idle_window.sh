#!/bin/sh
# CPU use of veko's main loop left alone in a window on an X display, and
# of the X server meanwhile; the splash is skipped with three keys. Shared
# machines are noisy: the program's use is sampled each second and given as
# the mean and the median of the samples.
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
x0=0
[ -n "${XSERVER_PID:-}" ] && x0=$(run_ns "$XSERVER_PID")
samples=""
prev=$(run_ns "$pid")
i=0
while [ "$i" -lt "$secs" ]; do
  sleep 1
  now=$(run_ns "$pid")
  samples="$samples $((now - prev))"
  prev=$now
  i=$((i + 1))
done
x1=0
[ -n "${XSERVER_PID:-}" ] && x1=$(run_ns "$XSERVER_PID")
echo $samples | tr ' ' '\n' | sort -n | awk -v x="$((x1 - x0))" -v s="$secs" -v k="$scale" '
  { v[NR] = $1; sum += $1 }
  END {
    printf "scale %d: program %.2f%% of a core (median of seconds %.2f%%), X server %.2f%%\n",
           k, sum / (s * 1e9) * 100, v[int((NR + 1) / 2)] / 1e7, x / (s * 1e9) * 100 }'
