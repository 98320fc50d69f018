#!/usr/bin/env python3
"""Escape latency of bexta in the terminal host: the time from an Escape
written to the pseudo-terminal until the pull-down menu it closes is redrawn.

usage: escape_latency.py BEXTA [ROUNDS]"""
import os, re, select, statistics, sys, time

from pty_program import start, drain

rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 30
pid, fd = start(sys.argv[1])

# A cursor move to the rows the pull-down covers.
menu_rows = re.compile(rb"\x1b\[(?:[6-9]|1[0-2]);\d+H")
drain(pid, fd, 2.0)
got = []
for _ in range(rounds):
    os.write(fd, b"\r")
    drain(pid, fd, 0.3)
    os.write(fd, b"\x1b")
    t0 = time.monotonic()
    out = b""
    while time.monotonic() - t0 < 2.0:
        if select.select([fd], [], [], 0.5)[0]:
            out += os.read(fd, 65536)
            if menu_rows.search(out):
                got.append((time.monotonic() - t0) * 1000)
                break
    drain(pid, fd, 0.2)
os.kill(pid, 15)
os.waitpid(pid, 0)
got.sort()
print(f"escape latency over {len(got)} of {rounds}: median {statistics.median(got):.1f} ms, "
      f"min {got[0]:.1f}, max {got[-1]:.1f}")
