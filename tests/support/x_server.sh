# A private X server for the shell tests, sourced after `set -eu`:
#   . x_server.sh TOOL...   skips the test (77) when a tool is missing; makes $tmp, removed
#                           with every process in $pids at exit; fail MESSAGE sets $status
#   start_x_server          Xvfb at 1280 x 1024 on the first free display, as DISPLAY
#   start_window_manager    openbox, once it manages the screen
#   within SECONDS CMD...   runs CMD until it succeeds, for up to SECONDS; fails when it never does
for tool in Xvfb xprop "$@"; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
status=0
fail() { echo "$*"; status=1; }

start_x_server() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  pids="$pids $!"
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$tmp/display")" SDL_AUDIODRIVER=dummy
}

start_window_manager() {
  openbox >"$tmp/openbox.log" 2>&1 &
  pids="$pids $!"
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start"
}

within() {
  tries=$(($1 * 10))
  shift
  for _ in $(seq $tries); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
