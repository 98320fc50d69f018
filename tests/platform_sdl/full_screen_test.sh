#!/bin/sh
# Alt+Enter on a private Xvfb, with no window manager and under openbox: the window covers
# the screen from its origin and the picture is whole in it, centred between black bars
# (640 x 480 at twice its size on 1280 x 1024); Alt+Enter again gives the window back.
#   full_screen_test.sh VEKO
set -eu
veko=$1
. "$(dirname "$0")/../support/x_server.sh" xdotool xwd openbox
start_x_server

geometry() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9,]*\).*/\1/p; s/.*Geometry: //p' | tr '\n' ' '; }

# The rows of the screen that are black from side to side, as ranges "first-last".
black_rows() {
  xwd -root -silent | python3 -c '
import struct, sys
d = sys.stdin.buffer.read()
f = struct.unpack(">25I", d[:100])
size, w, h, bpp, line, ncolors = f[0], f[4], f[5], f[11], f[12], f[19]
px = d[size + 12 * ncolors:]
step = bpp // 8
def black(y):
    row = px[y * line:y * line + step * w]
    return all(not any(row[c::step]) for c in range(min(step, 3)))
rows, start = [], None
for y in range(h + 1):
    if y < h and black(y):
        start = y if start is None else start
    elif start is not None:
        rows.append(f"{start}-{y - 1}")
        start = None
print(" ".join(rows))'
}

is() { [ "$(geometry "$win")" = "$1" ]; }
bars() { [ "$(black_rows)" = "0-31 992-1023" ]; }

for wm in none openbox; do
  [ $wm = none ] || start_window_manager
  "$veko" --scale=2 >"$tmp/veko.log" 2>&1 &
  pid=$!
  pids="$pids $pid"
  win=$(xdotool search --sync --pid $pid | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  sleep 0.5
  for k in z z z; do xdotool key z; sleep 0.3; done
  sleep 1
  before=$(geometry "$win")
  xdotool key alt+Return
  within 5 is "0,0 1280x1024 " || fail "$wm: full screen is $(geometry "$win")"
  within 5 bars || fail "$wm: black rows $(black_rows), not the bars above and below"
  xdotool key alt+Return
  within 5 is "$before" || fail "$wm: back from full screen $(geometry "$win"), was $before"
  kill $pid
  wait $pid || true
done
exit $status
