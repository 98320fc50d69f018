#!/bin/sh
# The installed desktop entries started as a menu starts them: their Exec line, the installed
# programs on PATH, a fresh HOME, on a private X server with a window manager. What the
# programs write goes to ~/.local/share/kel-pc, made for them, and nothing to the folder they
# were started from. bexta, ended by closing its window with records unsaved, names the
# .save file in the window's title.
#   desktop_test.sh BUILD_DIR CMAKE
set -eu
build=$1 cmake=$2
. "$(dirname "$0")/../support/x_server.sh" xdotool openbox

DESTDIR="$tmp/root" "$cmake" --install "$build" --prefix /usr > /dev/null
apps=$tmp/root/usr/share/applications
home=$tmp/home data=$tmp/home/.local/share/kel-pc start=$tmp/start
mkdir -p "$home" "$start"

start_x_server
start_window_manager

# Runs an entry's Exec line with ARGS after it, in the start folder, in the background.
launch() {
  entry=$1
  shift
  cmd=$(sed -n 's/^Exec=//p' "$apps/$entry.desktop")
  (cd "$start" && exec env -u XDG_DATA_HOME HOME="$home" PATH="$tmp/root/usr/bin:/usr/bin:/bin" $cmd "$@" </dev/null >>"$tmp/$entry.log" 2>&1) &
  pid=$!
  pids="$pids $pid"
}
window() { xdotool search --sync --pid "$1" | head -1; }
keys() {
  for k in "$@"; do xdotool key "$k"; sleep 0.2; done
}
appears() { within 10 test -e "$1"; }
ended() {
  case $(ps -o stat= -p "$1") in "" | Z*) return 0 ;; esac
  return 1
}

# veko: a screenshot with Ctrl+F5.
launch veko
win=$(window $pid)
xdotool windowfocus --sync "$win" 2>/dev/null || true
keys z z z ctrl+F5
appears "$data/veko-0001.png" || fail "veko: no screenshot in $data"
kill $pid
wait $pid || true

# pixen: kel.img, left where it works.
launch pixen
win=$(window $pid)
xdotool windowfocus --sync "$win" 2>/dev/null || true
for k in z z z; do sleep 1; keys $k; done
appears "$data/kel.img" || fail "pixen: no kel.img in $data"
kill $pid
wait $pid || true

# bexta: the data file from an import, then a sort left unsaved at the window's close.
printf 'name,address,notes,day,month,year\nZed,,,1,1,2001\nAn,,,2,2,2002\n' > "$tmp/in.csv"
launch bexta --import=csv "$tmp/in.csv"
wait $pid || fail "bexta --import ended with status $?"
[ -s "$data/-bexta.txt" ] || fail "bexta: no -bexta.txt in $data"
launch bexta
win=$(window $pid)
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 1
keys Return Home Down Down Down Return Home Return
sleep 0.5
keys alt+F4
appears "$data/-bexta.txt.save" || fail "bexta: no -bexta.txt.save in $data"
says() { [ "$(xdotool getwindowname "$win" 2>/dev/null)" = "$1" ]; }
within 3 says "bexta - the unsaved records were written to -bexta.txt.save" ||
  fail "bexta's title at the close: '$(xdotool getwindowname "$win" 2>/dev/null)'"
keys alt+F4  # closed again, it goes at once
within 2 ended $pid || fail "bexta stayed after its window was closed again"
wait $pid || true
grep -q '^bexta: the unsaved records were written to -bexta.txt.save$' "$tmp/bexta.log" || fail "bexta said nothing on stderr"

[ -z "$(ls -A "$start")" ] || fail "files in the folder the programs were started from: $(ls -A "$start")"
[ "$(stat -c %a "$data")" = 700 ] || fail "$data is not private: $(stat -c %a "$data")"
exit $status
