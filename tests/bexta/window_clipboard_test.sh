#!/bin/sh
# bexta in a window on a private X server, its clipboard read and set with
# xclip: a drag over a menu, a paste into the entry form, the screen copied,
# a paste of three lines, and the run's recording replayed headless.
# Usage: window_clipboard_test.sh BEXTA
set -eu
bexta=$(realpath "$1")
. "$(dirname "$0")/../support/x_server.sh" xclip xdotool
start_x_server
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
die() {
  fail "$@"
  exit 1
}
dir=$tmp

mkdir "$dir/live" "$dir/replay"
cd "$dir/live" || exit 1
"$bexta" --host=sdl --scale=1 --record=run.txt 2>err.txt &
pid=$!
pids="$pids $pid"
win=$(timeout 10 xdotool search --sync --pid $pid | head -1)
[ -n "$win" ] || die "no window"
xdotool windowfocus --sync "$win"

# The text screen is 640 x 400 below a bar of 40 rows: cell (COL, ROW) at
# window point (8 COL + 4, 40 + 16 ROW + 8).
at() { echo $(($1 * 8 + 4)) $((40 + $2 * 16 + 8)); }
clip() { xclip -o -selection clipboard 2>/dev/null; }
set_clip() { printf '%s' "$1" | xclip -i -selection clipboard; }
clip_is() { [ "$(clip)" = "$1" ]; }
# The screen as Ctrl+Shift+C copies it, in screen.txt, has a line matching $1.
screen_has() {
  xdotool key ctrl+shift+c
  sleep 0.1
  clip >screen.txt
  grep -q "$1" screen.txt
}
title_has() { xdotool getwindowname "$win" | grep -q "$1"; }

within 5 screen_has "Các tính năng" || die "no menu bar: $(cat screen.txt)"
[ "$(wc -l <screen.txt)" -eq 24 ] || die "the screen is not 25 rows"
xdotool key Return  # the features menu
within 3 screen_has "│ Nhập mới  *│" || die "no menu: $(cat screen.txt)"
xdotool mousemove --window "$win" $(at 25 6) mousedown 1 mousemove --window "$win" $(at 44 6) \
  mouseup 1
within 3 clip_is "Nhập mới" || die "a drag along a menu entry copied [$(clip)]"
menu="┌─────────────────────┐
│ Nhập mới            │
│ Xem thông tin     ► │
│ Tìm thông tin     ► │
│ Sắp xếp           ► │
│ Tính toán (Count) ► │
└─────────────────────┘"
sleep 0.5  # the next press is no double click
xdotool mousemove --window "$win" $(at 23 5) keydown ctrl mousedown 1 \
  mousemove --window "$win" $(at 45 11) mouseup 1 keyup ctrl
within 3 clip_is "$menu" || die "a Ctrl+drag over the menu copied [$(clip)]"

xdotool key Return  # a new record: the entry form
within 3 screen_has "Nhập Thông Tin" || die "no entry form: $(cat screen.txt)"
xdotool key Return  # into the name
sleep 0.3
set_clip "Nguyễn Văn Ánh"
xdotool key shift+Insert
within 3 screen_has "│ Tên            : Nguyễn Văn ánh  *│" || die "the name: $(cat screen.txt)"
xdotool key ctrl+F5

xdotool key Return Tab Return  # the name taken; into the address
sleep 0.5
set_clip "Hà Nội
Huế
Đà Nẵng"
xdotool key ctrl+shift+v
within 3 title_has "line end" || die "the title [$(xdotool getwindowname "$win")] does not say the paste stopped"
within 3 screen_has "│ Địa chỉ        : Hà Nội  *│" || die "the address: $(cat screen.txt)"
grep -q "Huế" screen.txt && die "the paste went past its first line end"
xdotool key ctrl+F5
within 3 test -e bexta-0002.png || die "no second screenshot"

kill -TERM "$pid"
ended=0
wait "$pid" || ended=$?
[ "$ended" = 143 ] || die "bexta ended with $ended"
grep -q "^type ễ$" run.txt || die "the recording has no typed ễ"
grep -q "^shot bexta-0002.png$" run.txt || die "the recording has no second shot"

cd "$dir/replay" || exit 1
ended=0
"$bexta" --host=headless --script="$dir/live/run.txt" >/dev/null 2>&1 || ended=$?
[ "$ended" = 143 ] || die "the replay ended with $ended"
for shot in bexta-0001.png bexta-0002.png; do
  cmp -s "$shot" "$dir/live/$shot" || die "the replay's $shot differs"
done
exit $status
