#!/bin/sh
# CPU use of a text-mode program left waiting for a key (its banner still
# moving), run in the terminal host inside a detached tmux session.
#   bench/terminal/idle_cpu.sh [PROGRAM [ARGS...]]   default: build/bin/bexta
# MEASURE_SECONDS (default 10) sets the measuring time.
set -eu
prog=${1:-build/bin/bexta}
[ $# -gt 0 ] && shift
secs=${MEASURE_SECONDS:-10}
session=idle_cpu_$$
tmux new-session -d -s "$session" -x 100 -y 30 "exec $prog --host=terminal $*"
trap 'tmux kill-session -t "$session" 2>/dev/null || true' EXIT
sleep 2
pid=$(tmux display-message -p -t "$session" '#{pane_pid}')
# utime + stime, fields 14 and 15 of /proc/PID/stat (after the command name).
ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
run_ns() { cut -d' ' -f1 "/proc/$pid/schedstat"; }
t0=$(ticks)
n0=$(run_ns)
sleep "$secs"
t1=$(ticks)
n1=$(run_ns)
hz=$(getconf CLK_TCK)
awk -v t="$((t1 - t0))" -v hz="$hz" -v ns="$((n1 - n0))" -v s="$secs" -v p="$prog" 'BEGIN {
  printf "%s: %.3f%% of a core (stat: %d ticks in %d s; schedstat: %.1f ms)\n",
         p, ns / (s * 1e9) * 100, t, s, ns / 1e6 }'
