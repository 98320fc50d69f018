#!/bin/sh
# Idle CPU of veko's main loop in a window: the share of one core the
# process uses over SECONDS once the splash is skipped and the screen has
# scrolled in. Needs an X display (DISPLAY) and xdotool.
# usage: idle_cpu.sh VEKO [SECONDS]
exe=$(realpath "$1")
secs=${2:-15}
dir=$(mktemp -d)
cd "$dir" || exit 1
"$exe" --host=sdl --scale=2 >/dev/null 2>&1 &
pid=$!
sleep 2
xdotool search --sync --pid "$pid" >/dev/null 2>&1
for k in z z z; do xdotool key "$k"; sleep 0.3; done
sleep 5
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
a=$(ticks)
sleep "$secs"
b=$(ticks)
kill "$pid"
wait "$pid" 2>/dev/null
rm -rf "$dir"
hz=$(getconf CLK_TCK)
echo "idle CPU over ${secs} s: $(echo "scale=2; ($b - $a) * 100 / ($hz * $secs)" | bc)% of a core"
