#!/bin/sh
# Key to window for veko at 2x on a private Xvfb: Tab moves the highlight
# along the command bar; the time until the bar's pixels change, median of
# ROUNDS (30), each key after CALM_MS (2500) without input.
#   bench/window/key_to_window.sh BUILD/bin/key_to_window VEKO [ROUNDS [CALM_MS]]
set -eu
tool=$(realpath "$1")
veko=$(realpath "$2")
rounds=${3:-30}
calm=${4:-2500}
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
xpid=$!
trap 'kill "$pid" "$xpid" 2>/dev/null || true; rm -rf "$dir"' EXIT
while [ ! -s "$dir/display" ]; do sleep 0.05; done
export DISPLAY=":$(cat "$dir/display")"
(cd "$dir" && exec "$veko" --host=sdl --scale=2) >/dev/null 2>&1 &
pid=$!
win=$(xdotool search --sync --pid "$pid" | head -1)
for k in z z z; do xdotool key --window "$win" "$k"; sleep 0.3; done
sleep 2
# The bar at 2x, less the two round lamps whose colour pulses.
"$tool" "$win" Tab "$rounds" "$calm" 680,640,592,190 824,830,306,50 680,880,592,70 | tail -1
