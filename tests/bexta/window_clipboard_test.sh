#!/bin/sh
# bexta in a window on a private X server, its clipboard read and set with
# xclip: a drag over a menu, a paste into the entry form, the screen copied,
# a paste of three lines, and the run's recording replayed headless.
# Usage: window_clipboard_test.sh BEXTA
set -u
bexta=$(realpath "$1")
for tool in Xvfb xclip xdotool; do
  command -v $tool >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
dir=$(mktemp -d)
xvfb=
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  [ "${failed:-1}" = 0 ] && rm -rf "$dir"
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  echo "(left in $dir)"
  failed=1
  exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
[ -s "$dir/display" ] || fail "Xvfb did not start"
DISPLAY=:$(cat "$dir/display")
export DISPLAY
unset SDL_VIDEODRIVER WAYLAND_DISPLAY SDL_AUDIODRIVER

mkdir "$dir/live" "$dir/replay"
cd "$dir/live" || exit 1
"$bexta" --host=sdl --scale=1 --record=run.txt 2>err.txt &
pid=$!
win=$(timeout 10 xdotool search --sync --name '^bexta$' | head -1)
[ -n "$win" ] || fail "no window"
xdotool windowfocus --sync "$win"
sleep 1.5

# The text screen is 640 x 400 below a bar of 40 rows: cell (COL, ROW) at
# window point (8 COL + 4, 40 + 16 ROW + 8).
at() { echo $(($1 * 8 + 4)) $((40 + $2 * 16 + 8)); }
clip() { xclip -o -selection clipboard; }
set_clip() { printf '%s' "$1" | xclip -i -selection clipboard; }
expect_clip() {
  got=$(clip)
  [ "$got" = "$1" ] || fail "$2: the clipboard has [$got], not [$1]"
}

xdotool key Return  # the features menu
sleep 0.5
xdotool mousemove --window "$win" $(at 25 6) mousedown 1 mousemove --window "$win" $(at 44 6) \
  mouseup 1
sleep 0.3
expect_clip "Nhập mới" "a drag along a menu entry"
sleep 0.5  # the next press is no double click
menu="┌─────────────────────┐
│ Nhập mới            │
│ Xem thông tin     ► │
│ Tìm thông tin     ► │
│ Sắp xếp           ► │
│ Tính toán (Count) ► │
└─────────────────────┘"
xdotool mousemove --window "$win" $(at 23 5) keydown ctrl mousedown 1 \
  mousemove --window "$win" $(at 45 11) mouseup 1 keyup ctrl
sleep 0.3
expect_clip "$menu" "a Ctrl+drag over the menu"

xdotool key Return  # a new record: the entry form
sleep 0.5
xdotool key Return  # into the name
sleep 0.3
set_clip "Nguyễn Văn Ánh"
xdotool key shift+Insert
sleep 1
xdotool key ctrl+F5
sleep 0.3
xdotool key ctrl+shift+c
sleep 0.3
clip >screen1.txt
grep -q "│ Tên            : Nguyễn Văn ánh  *│" screen1.txt || fail "the pasted name: $(cat screen1.txt)"
[ "$(wc -l <screen1.txt)" -eq 24 ] || fail "the screen is not 25 rows"

xdotool key Return Tab Return  # the name taken; into the address
sleep 0.5
set_clip "Hà Nội
Huế
Đà Nẵng"
xdotool key ctrl+shift+v
sleep 1
title=$(xdotool getwindowname "$win")
case $title in
*"line end"*) ;;
*) fail "the title [$title] does not say the paste stopped" ;;
esac
xdotool key ctrl+shift+c
sleep 0.3
clip >screen2.txt
grep -q "Địa chỉ        : Hà Nội *│" screen2.txt || fail "the pasted address: $(cat screen2.txt)"
grep -q "Huế" screen2.txt && fail "the paste went past its first line end"
xdotool key ctrl+F5
sleep 0.5

kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ "$status" = 143 ] || fail "bexta ended with $status"
grep -q "^type ễ$" run.txt || fail "the recording has no typed ễ"
grep -q "^shot bexta-0002.png$" run.txt || fail "the recording has no second shot"

cd "$dir/replay" || exit 1
"$bexta" --host=headless --script="$dir/live/run.txt" >/dev/null 2>&1
status=$?
[ "$status" = 143 ] || fail "the replay ended with $status"
for shot in bexta-0001.png bexta-0002.png; do
  cmp -s "$shot" "$dir/live/$shot" || fail "the replay's $shot differs"
done
failed=0
echo ok
