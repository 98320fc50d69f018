#!/usr/bin/env python3
"""Key to terminal: bexta in the terminal host on a pseudo-terminal, the
time from a key written to the terminal until its effect is on the screen,
in one of two places:

  menu   Down and Up in turns move the highlight of the first pull-down;
         the answer is output on the pull-down's rows.
  field  a letter typed into the name field of the entry form and taken
         back with Backspace, in turns. The field flashes its cursor cell
         meanwhile and looks for a key every 10 ms of its own, so the
         answer is told by where it draws: the letter in the field's first
         cell, and after Backspace the cursor cell back there.

Each key comes 40 to 80 ms after the last answer, at random.

usage: key_to_terminal.py BEXTA [menu|field] [ROUNDS]"""
import os, random, re, select, statistics, sys, time

from pty_program import start, drain

exe = sys.argv[1]
mode = sys.argv[2] if len(sys.argv) > 2 else "menu"
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 200
pid, fd = start(exe)
drain(pid, fd, 2.0)
if mode == "menu":
    setup = (b"\r",)
    keys = (b"\x1b[B", b"\x1b[A")
    menu_rows = re.compile(rb"\x1b\[(?:[6-9]|1[0-2]);\d+H")
    answers = (menu_rows, menu_rows)
else:
    setup = (b"\r", b"\x1bOH", b"\r", b"\r")
    keys = (b"a", b"\x7f")
    first_cell = rb"\x1b\[8;22H"
    answers = (re.compile(first_cell + rb"(?:\x1b\[[0-9;]*m)*a"), re.compile(first_cell))
for key in setup:
    os.write(fd, key)
    drain(pid, fd, 0.5)
random.seed(27)
got = []
for i in range(rounds):
    drain(pid, fd, random.uniform(0.04, 0.08))
    os.write(fd, keys[i % 2])
    t0 = time.monotonic()
    out = b""
    while time.monotonic() - t0 < 2.0:
        if select.select([fd], [], [], 0.5)[0]:
            out += os.read(fd, 65536)
            if answers[i % 2].search(out):
                got.append((time.monotonic() - t0) * 1000)
                break
os.kill(pid, 15)
os.waitpid(pid, 0)
got.sort()
print(f"key to terminal ({mode}) over {len(got)} of {rounds}: median {statistics.median(got):.2f} ms, "
      f"min {got[0]:.2f}, max {got[-1]:.2f}")
