#!/usr/bin/env python3
"""Golden frames: runs the headless scripts of tests/golden (and the generated ones) and checks
every output against the hashes kept in tests/golden/hashes.txt.

  golden.py check   --bin DIR [--group G]...   compare with the stored hashes
  golden.py update  --bin DIR [--group G]...   rewrite the stored hashes
  golden.py compare --a DIR --b DIR [--group G]...   the corpus through two builds
  golden.py write   --out DIR [--group G]...   write the corpus's scripts, as run
  golden.py groups                             list the groups and their scripts
  golden.py selftest                           check the PRNG and the signatures

Only hashes are stored. Each distinct output also has a signature in signatures.txt: short
hashes of its bands of 8 pixel rows and columns and of its 80x80 tiles (of cell rows, columns and
10x5 tiles in text mode), of each palette entry, of blocks of a file, so that a difference can be
located without the old output.
"""

import argparse
import base64
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "tests", "golden")
HASHES = os.path.join(CORPUS, "hashes.txt")
SIGNATURES = os.path.join(CORPUS, "signatures.txt")
FIXTURE = os.path.join(CORPUS, "records.dat")
PROGRAMS = ("veko", "bexta", "pixen")
WIDTH, HEIGHT, BAND = 640, 480, 8
RANDOM_RUNS = 20
RANDOM_MS = 60000


# ---------------------------------------------------------------------------------------------
# A PRNG of our own (splitmix64), so that the generated runs never depend on a library.

class Rng:
    MASK = (1 << 64) - 1

    def __init__(self, seed):
        self.state = seed & self.MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & self.MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & self.MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & self.MASK
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def between(self, lo, hi):
        return lo + self.below(hi - lo + 1)

    def pick(self, table):
        """table: (weight, value) pairs."""
        r = self.below(sum(w for w, _ in table))
        for w, v in table:
            if r < w:
                return v
            r -= w
        raise AssertionError


# ---------------------------------------------------------------------------------------------
# Generated scripts.

class Writer:
    """Builds a script on a machine-time line, with a dump and a palette every `every` ms."""

    def __init__(self, every):
        self.lines, self.now, self.every = [], 0, every
        self.next_out = every
        self.last = None

    def advance(self, ms):
        end = self.now + ms
        while self.next_out <= end:
            self.wait(self.next_out - self.now)
            self.out()
            self.next_out += self.every
        self.wait(end - self.now)

    def wait(self, ms):
        if ms > 0:
            self.lines.append(f"wait {ms}")
            self.now += ms

    def out(self):
        name = f"t{self.now:05d}"
        self.lines.append(f"dump {name}.dump")
        self.lines.append(f"palette {name}.pal")

    def text(self):
        return "\n".join(self.lines) + "\n"


def frames_script(title, skip, first_ms, every, rest_ms=0, rest_every=1000):
    w = Writer(every)
    w.lines.append(f"# {title}")
    if skip:
        w.lines.append("key z z z")
    w.advance(first_ms)
    if rest_ms:
        w.every = rest_every
        w.next_out = w.now + rest_every
        w.advance(rest_ms)
    w.lines.append("quit")
    return w.text()


def pixen_frames():
    w = Writer(250)
    w.lines.append("# pixen every 250 ms: the three stops, the pan and the fade")
    for key in "abc":
        w.advance(300)
        w.lines.append(f"key {key}")
    w.advance(14000)
    w.lines.append("quit")
    return w.text()


VEKO_LETTERS = "gudoa=cxrhHfF123456PMK"
VEKO_EXITS = ("t", "T", "k", "Esc")


def veko_event(rng, w):
    """One random key or mouse action on veko. The keys that leave the program wait for the last
    ten seconds; '-' closes every dialog and only slows the beam on the main screen."""
    late = w.now >= RANDOM_MS - 10000
    kind = rng.pick([(72, "key"), (10, "click"), (5, "drag"), (4, "press"), (3, "move"),
                     (6 if late else 0, "exit")])
    if kind == "key":
        key = rng.pick([
            (10, lambda: rng.pick([(1, "Tab"), (1, "Space"), (1, "Right"), (1, "Down"),
                                   (1, "ShiftTab"), (1, "Left"), (1, "Up")])),
            (4, lambda: "Enter"),
            (18, lambda: VEKO_LETTERS[rng.below(len(VEKO_LETTERS))]),
            (7, lambda: "-"),
            (7, lambda: str(rng.below(10))),
            (2, lambda: rng.pick([(1, "Backspace"), (1, "Home"), (1, "End"), (1, "Del"),
                                  (1, "PgUp"), (1, "PgDn"), (1, "F1"), (1, "z")])),
        ])()
        w.lines.append(f"key {key}")
    elif kind == "exit":
        w.lines.append(f"key {VEKO_EXITS[rng.below(len(VEKO_EXITS))]}")
    else:
        x, y = mouse_point(rng)
        if kind == "click":
            button = rng.pick([(8, "left"), (2, "right")])
            w.lines.append(f"click {x} {y} {button}")
        elif kind == "move":
            w.lines.append(f"mouse {x} {y}")
        else:
            if kind == "drag":  # the customize dialog's and the picker's title strips
                x, y = rng.pick([(3, (rng.between(200, 425), rng.between(135, 150))),
                                 (1, (rng.between(135, 395), rng.between(305, 320))),
                                 (1, (x, y))])
            w.lines.append(f"mouse {x} {y}")
            w.lines.append("down left")
            for _ in range(rng.between(0, 5)):
                w.advance(rng.between(5, 120))
                x = min(639, max(0, x + rng.between(-120, 120)))
                y = min(479, max(0, y + rng.between(-90, 90)))
                w.lines.append(f"mouse {x} {y}")
            w.advance(rng.between(10, 400))
            w.lines.append("up left")


def mouse_point(rng):
    area = rng.pick([(5, (150, 130, 475, 365)),   # the customize dialog
                     (2, (130, 300, 430, 400)),   # where its colour picker opens
                     (1, (26, 1, 613, 20)),       # the title bar
                     (1, (341, 322, 633, 475)),   # the command bar
                     (3, (0, 0, 639, 479))])
    return rng.between(area[0], area[2]), rng.between(area[1], area[3])


BEXTA_TYPED = "aeodwsfrxjzniuhgtclmAEODbpqvy0123456789 "


def bexta_event(rng, w):
    """One random key, text or click on bexta. Exit is the last entry of its pull-down, where
    Up (wrapping), End and PgDn land: until the last 15 seconds, Enter never follows them."""
    kind = rng.pick([(90, "key"), (6, "type"), (4, "mouse")])
    if kind == "key":
        key = rng.pick([(8, "Up"), (10, "Down"), (6, "Left"), (6, "Right"), (14, "Enter"),
                        (5, "Esc"), (3, "Tab"), (2, "ShiftTab"), (3, "Home"), (3, "End"),
                        (2, "PgUp"), (2, "PgDn"), (3, "Backspace"), (2, "Del"), (1, "Ins"),
                        (1, "CtrlZ"), (2, "-"), (2, "Space"), (1, "k"), (1, "K"), (1, "c"),
                        (1, "C"), (1, "F1")])
        if key == "Enter" and w.last in ("Up", "End", "PgDn") and w.now < RANDOM_MS - 15000:
            key = "Down"
        w.last = key
        w.lines.append(f"key {key}")
    elif kind == "type":
        text = "".join(BEXTA_TYPED[rng.below(len(BEXTA_TYPED))]
                       for _ in range(rng.between(1, 12))).strip()
        w.lines.append(f"type {text or 'a'}")
    else:
        x, y = rng.between(0, 639), rng.between(0, 399)
        w.lines.append(f"click {x} {y}")


def pixen_event(rng, w):
    if rng.below(4) == 0:
        w.lines.append(f"click {rng.between(0, 639)} {rng.between(0, 479)}")
    else:
        w.lines.append(f"key {rng.pick([(3, 'Space'), (2, 'Enter'), (1, 'Esc'), (2, 'x')])}")


def random_script(program, index):
    seed = (PROGRAMS.index(program) + 1) << 32 | index
    rng = Rng(seed)
    event, every, gaps = {
        "veko": (veko_event, 3000, [(70, (20, 400)), (25, (400, 2000)), (5, (2000, 5000))]),
        "bexta": (bexta_event, 2000, [(80, (10, 300)), (20, (300, 2000))]),
        "pixen": (pixen_event, 2000, [(1, (100, 1500)), (2, (1500, 15000))]),
    }[program]
    w = Writer(every)
    w.lines.append(f"# {program}: random keys and mouse, seed {seed:#x}")
    while True:
        lo, hi = rng.pick(gaps)
        gap = rng.between(lo, hi)
        if w.now + gap >= RANDOM_MS:
            break
        w.advance(gap)
        event(rng, w)
    w.advance(RANDOM_MS - w.now)
    w.lines.append("quit")
    return w.text()


# ---------------------------------------------------------------------------------------------
# The corpus: groups of scripts, the hand-written ones by program and the generated ones.

INPUT_COMMANDS = ("key", "type", "byte", "ext", "mouse", "down", "up", "click")


def expand_steps(text):
    """A hand-written script may say `#@ step MS`: from there on, each input line is followed by
    MS ms of machine time (40 ms more for each further key or character on the line), a dump and
    a palette named after the line (`#@ step off` ends it).
    Returns the script as run and, for each of its lines, the line of the hand-written one."""
    out, origin, step = [], [], None
    for number, line in enumerate(text.splitlines(), 1):
        words = line.split()
        if words[:2] == ["#@", "step"]:
            step = None if words[2] == "off" else int(words[2])
        out.append(line)
        origin.append(number)
        if step is not None and words and words[0] in INPUT_COMMANDS:
            # typed characters take their time to be echoed
            count = len(line.split(" ", 1)[1]) if words[0] == "type" else len(words) - 1
            if words[0] in ("key", "byte", "ext", "type"):
                wait = step + 40 * (count - 1)
            else:
                wait = step
            for extra in (f"wait {wait}", f"dump {number:03d}.dump", f"palette {number:03d}.pal"):
                out.append(extra)
                origin.append(number)
    return "\n".join(out) + "\n", origin


def hand_scripts():
    out = []
    for name in sorted(os.listdir(CORPUS)):
        if not name.endswith(".txt") or name in ("hashes.txt", "signatures.txt"):
            continue
        program = name.split("_")[0]
        if program not in PROGRAMS:
            continue
        with open(os.path.join(CORPUS, name), encoding="utf-8") as f:
            text = f.read()
        fixture = "#@ no fixture" not in text
        out.append(Script(name[:-4], program, text, fixture))
    return out


class Script:
    """A script of the corpus; bexta's start with the fixture unless they say `#@ no fixture`."""

    def __init__(self, name, program, source, fixture):
        self.name, self.program, self.source, self.fixture = name, program, source, fixture
        self.text, self.origin = expand_steps(source)
        self.source_lines = source.splitlines()


def corpus():
    groups = {}
    for script in hand_scripts():
        groups.setdefault(script.program, []).append(script)
    groups["veko_frames"] = [
        Script("veko_frames_splash", "veko",
               frames_script("veko's first 60 s, the splash played through", False, 20000, 250,
                             40000, 1000), False),
        Script("veko_frames_main", "veko",
               frames_script("veko's first 20 s with the splash skipped", True, 20000, 250),
               False),
    ]
    groups["pixen"].append(Script("pixen_frames", "pixen", pixen_frames(), False))
    for program, parts in (("veko", 4), ("bexta", 1), ("pixen", 1)):
        for i in range(RANDOM_RUNS):
            group = f"{program}_random" + (f"_{i * parts // RANDOM_RUNS + 1}" if parts > 1 else "")
            groups.setdefault(group, []).append(
                Script(f"{program}_random_{i:02d}", program, random_script(program, i), True))
    return groups


def select(groups, wanted):
    if not wanted:
        return [s for g in groups.values() for s in g]
    unknown = [g for g in wanted if g not in groups]
    if unknown:
        sys.exit(f"golden: no group {', '.join(unknown)}; groups: {', '.join(groups)}")
    return [s for g in wanted for s in groups[g]]


# ---------------------------------------------------------------------------------------------
# Running a script.

OUTPUT_COMMANDS = ("dump", "text", "palette", "shot")


def script_outputs(text):
    """(line number, command, file) of each output line."""
    outs = []
    for number, line in enumerate(text.splitlines(), 1):
        words = line.split()
        if len(words) == 2 and words[0] in OUTPUT_COMMANDS and words[1] != "stop":
            outs.append((number, words[0], words[1]))
    return outs


def scratch_root():
    return "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None


def run_script(bindir, script, keep=None):
    """Runs one script; returns [(line, label, kind, bytes or None)]."""
    name, program, text, fixture = script.name, script.program, script.text, script.fixture
    work = tempfile.mkdtemp(prefix=f"golden-{name}-", dir=scratch_root())
    try:
        with open(os.path.join(work, "script"), "w", encoding="utf-8") as f:
            f.write(text)
        if program == "bexta" and fixture:
            shutil.copy(FIXTURE, os.path.join(work, "-bexta.txt"))
        try:
            proc = subprocess.run([os.path.join(bindir, program), "--host=headless",
                                   "--script=script", "--state=state"], cwd=work,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=120)
            status, stdout, stderr = b"%d" % proc.returncode, proc.stdout, proc.stderr
        except subprocess.TimeoutExpired as e:  # machine time is virtual: a hang is a fault
            status, stdout, stderr = b"timeout", e.stdout or b"", e.stderr or b""
        results = []
        seen = {"script", "state"}
        for number, command, file in script_outputs(text):
            seen.add(file)
            path = os.path.join(work, file)
            data = None
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    data = f.read()
            results.append((str(script.origin[number - 1]), f"{command} {file}",
                            kind_of(command, data), data))
        for file in sorted(os.listdir(work)):
            if file not in seen and os.path.isfile(os.path.join(work, file)):
                with open(os.path.join(work, file), "rb") as f:
                    results.append(("end", f"file {file}", "file", f.read()))
        state = os.path.join(work, "state")
        results.append(("end", "state", "file",
                        open(state, "rb").read() if os.path.isfile(state) else None))
        results.append(("end", "exit", "file", status))
        results.append(("end", "stdout", "file", stdout))
        results.append(("end", "stderr", "file", stderr))
        if keep:
            dest = os.path.join(keep, name)
            shutil.rmtree(dest, ignore_errors=True)
            shutil.copytree(work, dest)
        return results
    finally:
        shutil.rmtree(work, ignore_errors=True)


def kind_of(command, data):
    if data is None:
        return "none"
    if command == "dump":
        return {WIDTH * HEIGHT: "pixels", 4000: "cells"}.get(len(data), "file")
    if command == "palette" and len(data) == 768:
        return "palette"
    if command == "text":
        return "text"
    return "file"


# ---------------------------------------------------------------------------------------------
# Hashes and signatures.

def digest(data, size=8):
    return hashlib.blake2b(data, digest_size=size).digest()


def full_hash(data):
    return "absent" if data is None else digest(data).hex()


def bands(parts):
    return b"".join(digest(p, 2) for p in parts)


def text_grid(data):
    rows = data.decode("utf-8", "replace").split("\n")
    width = max((len(r) for r in rows), default=0)
    return [r.ljust(width) for r in rows]


class Grid:
    """A screen of width x height units of `unit` bytes, with bands of `band` rows and of `band`
    columns and tiles of tile_w x tile_h units."""

    def __init__(self, what, width, height, unit, band, tile_w, tile_h):
        self.what, self.width, self.height, self.unit = what, width, height, unit
        self.band, self.tile_w, self.tile_h = band, tile_w, tile_h
        self.rows, self.cols = height // band, width // band
        self.tiles_x, self.tiles_y = width // tile_w, height // tile_h

    def signature(self, data):
        stride = self.width * self.unit
        rows = [data[y * stride:(y + self.band) * stride] for y in range(0, self.height, self.band)]
        columns = [b"".join(data[x * self.unit + k::stride] for k in range(self.unit))
                   for x in range(self.width)]
        cols = [b"".join(columns[x:x + self.band]) for x in range(0, self.width, self.band)]
        tiles = []
        for ty in range(self.tiles_y):
            for tx in range(self.tiles_x):
                x0, x1 = tx * self.tile_w * self.unit, (tx + 1) * self.tile_w * self.unit
                tiles.append(b"".join(data[y * stride + x0:y * stride + x1]
                                      for y in range(ty * self.tile_h, (ty + 1) * self.tile_h)))
        return bands(rows) + bands(cols) + b"".join(digest(t, 1) for t in tiles)

    def areas(self, old, new):
        """Boxes (y0, y1, x0, x1) where two signatures differ: each changed tile, narrowed to the
        changed bands in it."""
        n = self.rows + self.cols
        a, b = split2(old[:2 * n]), split2(new[:2 * n])
        rows = differing(a[:self.rows], b[:self.rows])
        cols = differing(a[self.rows:], b[self.rows:])
        tiles = differing(old[2 * n:], new[2 * n:])
        boxes = []
        for t in tiles:
            ty, tx = divmod(t, self.tiles_x)
            rb = [r for r in rows if ty * self.tile_h <= r * self.band < (ty + 1) * self.tile_h]
            cb = [c for c in cols if tx * self.tile_w <= c * self.band < (tx + 1) * self.tile_w]
            y0, y1 = ((min(rb) * self.band, (max(rb) + 1) * self.band - 1) if rb else
                      (ty * self.tile_h, (ty + 1) * self.tile_h - 1))
            x0, x1 = ((min(cb) * self.band, (max(cb) + 1) * self.band - 1) if cb else
                      (tx * self.tile_w, (tx + 1) * self.tile_w - 1))
            boxes.append((y0, y1, x0, x1))
        if not boxes and rows and cols:
            boxes = [(min(rows) * self.band, (max(rows) + 1) * self.band - 1,
                      min(cols) * self.band, (max(cols) + 1) * self.band - 1)]
        return merge_boxes(boxes)

    def exact_areas(self, a, b):
        stride = self.width * self.unit
        boxes = []
        for y in range(self.height):
            ra, rb = a[y * stride:(y + 1) * stride], b[y * stride:(y + 1) * stride]
            if ra == rb:
                continue
            for x in range(self.width):
                u = x * self.unit
                if ra[u:u + self.unit] != rb[u:u + self.unit]:
                    boxes.append((y, y, x, x))
        count = len(boxes)
        tiles = {}
        for y, _, x, _ in boxes:
            key = (y // self.tile_h, x // self.tile_w)
            y0, y1, x0, x1 = tiles.get(key, (y, y, x, x))
            tiles[key] = (min(y0, y), max(y1, y), min(x0, x), max(x1, x))
        return count, merge_boxes(tiles.values())


PIXELS = Grid("pixels", WIDTH, HEIGHT, 1, BAND, 80, 80)
CELLS = Grid("cells", 80, 25, 2, 1, 10, 5)


def merge_boxes(boxes):
    """Boxes (y0, y1, x0, x1) that overlap or touch become one."""
    boxes = list(boxes)
    i = 0
    while i < len(boxes):
        for j in range(i + 1, len(boxes)):
            a, b = boxes[i], boxes[j]
            if a[0] <= b[1] + 1 and b[0] <= a[1] + 1 and a[2] <= b[3] + 1 and b[2] <= a[3] + 1:
                boxes[i] = (min(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), max(a[3], b[3]))
                del boxes[j]
                i = -1
                break
        i += 1
    return sorted(boxes)


def show_boxes(what, boxes):
    def span(lo, hi):
        return f"{lo}" if lo == hi else f"{lo}-{hi}"
    parts = [f"rows {span(y0, y1)}, columns {span(x0, x1)}" for y0, y1, x0, x1 in boxes[:6]]
    more = f"; and {len(boxes) - 6} more areas" if len(boxes) > 6 else ""
    return f"{what} in " + "; ".join(parts) + more


def signature(kind, data):
    """The bytes that locate a difference in an output of this kind."""
    if kind == "pixels":
        return PIXELS.signature(data)
    if kind == "cells":
        return CELLS.signature(data)
    if kind == "palette":
        return b"".join(digest(data[i * 3:i * 3 + 3], 1) for i in range(256))
    if kind == "text":
        grid = text_grid(data)
        cols = ["".join(r[c] for r in grid) for c in range(len(grid[0]) if grid else 0)]
        return (bytes([len(grid)]) + bands(r.encode() for r in grid) +
                bands(c.encode() for c in cols))
    if len(data) <= 96:
        return data
    block = -(-len(data) // 48)
    return len(data).to_bytes(4, "big") + bands(data[i:i + block]
                                                for i in range(0, len(data), block))


def ranges(indices, scale=1):
    """[3, 4, 5, 9] -> '3-5, 9' (times scale, as pixel ranges of bands)."""
    out, start, prev = [], None, None
    for i in indices + [None]:
        if start is not None and (i is None or i != prev + 1):
            lo, hi = start * scale, (prev + 1) * scale - 1
            out.append(f"{lo}" if lo == hi else f"{lo}-{hi}")
            start = None
        if i is not None and start is None:
            start = i
        prev = i
    return ", ".join(out) if out else "none"


def split2(sig):
    return [sig[i:i + 2] for i in range(0, len(sig), 2)]


def differing(a, b):
    return [i for i, (x, y) in enumerate(zip(a, b)) if x != y]


def region_from_signatures(kind, old, new):
    """Where new differs from old, from their signatures alone."""
    if kind == "pixels":
        return show_boxes(f"pixels (located to {BAND}-pixel bands)", PIXELS.areas(old, new))
    if kind == "cells":
        return show_boxes("cells", CELLS.areas(old, new))
    if kind == "palette":
        return f"palette entries {ranges(differing(old, new))}"
    if kind == "text":
        if old[0] != new[0]:
            return f"{new[0]} lines instead of {old[0]}"
        n = old[0]
        a, b = split2(old[1:]), split2(new[1:])
        return (f"text lines {ranges([r + 1 for r in differing(a[:n], b[:n])])}, "
                f"columns {ranges(differing(a[n:], b[n:]))}")
    if len(old) <= 96 or len(new) <= 96:
        return f"was {show_bytes(old)}, now {show_bytes(new)}"
    if old[:4] != new[:4]:
        return (f"{int.from_bytes(new[:4], 'big')} bytes instead of "
                f"{int.from_bytes(old[:4], 'big')}")
    size = int.from_bytes(old[:4], "big")
    block = -(-size // 48)
    return f"bytes {ranges(differing(split2(old[4:]), split2(new[4:])), block)}"


def show_bytes(data):
    text = data.decode("utf-8", "replace").strip()
    return repr(text if len(text) <= 60 else text[:57] + "...")


def region_exact(kind_a, a, kind_b, b):
    """Where two outputs differ, from the outputs themselves."""
    if a is None or b is None:
        return "made only by " + ("b" if a is None else "a")
    if kind_a != kind_b:
        return f"{kind_a} of {len(a)} bytes against {kind_b} of {len(b)} bytes"
    if len(a) != len(b):
        return f"{len(a)} bytes against {len(b)}" + (
            f": a {show_bytes(a)}, b {show_bytes(b)}" if max(len(a), len(b)) <= 96 else "")
    if kind_a in ("pixels", "cells"):
        count, boxes = (PIXELS if kind_a == "pixels" else CELLS).exact_areas(a, b)
        return show_boxes(f"{count} {kind_a}", boxes)
    if kind_a == "palette":
        entries = sorted({i // 3 for i in range(768) if a[i] != b[i]})
        return f"palette entries {ranges(entries)}"
    if kind_a == "text":
        ga, gb = text_grid(a), text_grid(b)
        lines = [i + 1 for i, (x, y) in enumerate(zip(ga, gb)) if x != y]
        return f"text lines {ranges(lines)}"
    if len(a) <= 96 and len(b) <= 96:
        return f"a {show_bytes(a)}, b {show_bytes(b)}"
    first = next(i for i in range(len(a)) if a[i] != b[i])
    return f"from byte {first}"


# ---------------------------------------------------------------------------------------------
# The stored files.

def load_hashes():
    """{script: [(line, label, hash)]} and {hash: (kind, signature)}."""
    hashes, sigs = {}, {}
    if os.path.exists(HASHES):
        with open(HASHES, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                script, number, value, label = line.rstrip("\n").split(" ", 3)
                hashes.setdefault(script, []).append((number, label, value))
    if os.path.exists(SIGNATURES):
        with open(SIGNATURES, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                value, kind, sig = line.split()
                sigs[value] = (kind, base64.b64decode(sig) if sig != "-" else b"")
    return hashes, sigs


def save_hashes(hashes, sigs):
    used = {v for entries in hashes.values() for _, _, v in entries}
    with open(HASHES, "w", encoding="utf-8") as f:
        f.write("# script line hash output: written by `make golden` (tools/golden.py)\n")
        for script in sorted(hashes):
            for number, label, value in hashes[script]:
                f.write(f"{script} {number} {value} {label}\n")
    with open(SIGNATURES, "w", encoding="utf-8") as f:
        f.write("# hash kind signature (base64): written by `make golden` (tools/golden.py)\n")
        for value in sorted(used - {"absent"}):
            kind, sig = sigs[value]
            f.write(f"{value} {kind} {base64.b64encode(sig).decode() or '-'}\n")


# ---------------------------------------------------------------------------------------------
# Commands.

def run_all(bindir, scripts, jobs, keep=None):
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(run_script, bindir, s, keep) for s in scripts]
        return [f.result() for f in futures]


def check(args, groups):
    scripts = select(groups, args.group)
    hashes, sigs = load_hashes()
    runs = run_all(args.bin, scripts, args.jobs)
    failed = 0
    outputs = 0
    for script, results in zip(scripts, runs):
        name = script.name
        outputs += len(results)
        expected = hashes.get(name)
        if expected is None:
            print(f"{name}: no stored hashes; `make golden` writes them")
            failed += 1
            continue
        got = [(n, label, full_hash(data)) for n, label, _, data in results]
        if got == expected:
            if args.keep:
                shutil.rmtree(os.path.join(args.keep, name), ignore_errors=True)
            continue
        failed += 1
        report_script(script, expected, got, results, sigs)
        if args.keep:
            run_script(args.bin, script, args.keep)
            print(f"  its outputs are in {os.path.join(args.keep, name)}")
    print(f"golden: {len(scripts)} scripts, {outputs} outputs, {failed} scripts differ")
    return 1 if failed else 0


def where(script, n):
    if n == "end":
        return f"{script.name}.txt at the end"
    line = int(n)
    return f"{script.name}.txt line {line} ({script.source_lines[line - 1].strip()})"


def report_script(script, expected, got, results, sigs):
    name = script.name
    old = {(n, label): v for n, label, v in expected}
    new = {(n, label): v for n, label, v in got}
    data = {(n, label): (kind, d) for n, label, kind, d in results}
    changed = [(n, label) for n, label, v in got if old.get((n, label), None) != v]
    gone = [(n, label) for n, label, _ in expected if (n, label) not in new]
    print(f"{name}: {len(changed)} outputs differ from the stored hashes"
          + (f", {len(gone)} stored outputs are no longer made" if gone else ""))
    for i, key in enumerate(changed):
        if i == 8:
            print(f"  ... and {len(changed) - 8} more")
            break
        kind, d = data[key]
        print(f"  {where(script, key[0])}, {key[1]}: {describe(old.get(key), kind, d, sigs)}"
              + ("   <- first difference" if i == 0 else ""))
    for key in gone[:4]:
        print(f"  {where(script, key[0])}, {key[1]}: stored but not made now")


def describe(old_hash, kind, data, sigs):
    if old_hash is None:
        return "new output, no stored hash"
    if old_hash == "absent":
        return "made now, absent before"
    if data is None:
        return "not made now (the program ended earlier?)"
    if old_hash not in sigs:
        return "differs (no stored signature)"
    old_kind, old_sig = sigs[old_hash]
    if old_kind != kind:
        return f"now {kind}, was {old_kind}"
    return region_from_signatures(kind, old_sig, signature(kind, data))


def update(args, groups):
    scripts = select(groups, args.group)
    hashes, sigs = load_hashes()
    if not args.group:
        hashes = {}
    runs = run_all(args.bin, scripts, args.jobs)
    outputs = 0
    for script, results in zip(scripts, runs):
        entries = []
        for n, label, kind, data in results:
            value = full_hash(data)
            if data is not None and value not in sigs:
                sigs[value] = (kind, signature(kind, data))
            entries.append((n, label, value))
        hashes[script.name] = entries
        outputs += len(entries)
    save_hashes(hashes, sigs)
    size = os.path.getsize(HASHES) + os.path.getsize(SIGNATURES)
    print(f"golden: {len(scripts)} scripts, {outputs} outputs written; "
          f"hashes.txt and signatures.txt hold {size} bytes")
    return 0


def compare(args, groups):
    scripts = select(groups, args.group)
    runs_a = run_all(args.a, scripts, args.jobs)
    runs_b = run_all(args.b, scripts, args.jobs)
    differ = total = 0
    for script, ra, rb in zip(scripts, runs_a, runs_b):
        a = {(n, label): (kind, d) for n, label, kind, d in ra}
        b = {(n, label): (kind, d) for n, label, kind, d in rb}
        keys = [k for k in a] + [k for k in b if k not in a]
        lines = []
        for key in keys:
            total += 1
            ka, da = a.get(key, ("none", None))
            kb, db = b.get(key, ("none", None))
            if da != db:
                lines.append(f"  {where(script, key[0])}, {key[1]}: "
                             f"{region_exact(ka, da, kb, db)}")
        if lines:
            differ += 1
            print(f"{script.name}: {len(lines)} outputs differ")
            print("\n".join(lines[:args.limit]))
            if len(lines) > args.limit:
                print(f"  ... and {len(lines) - args.limit} more")
    print(f"golden compare: {len(scripts)} scripts, {total} outputs, {differ} scripts differ")
    return 1 if differ else 0


def write(args, groups):
    os.makedirs(args.out, exist_ok=True)
    for script in select(groups, args.group):
        with open(os.path.join(args.out, script.name + ".txt"), "w", encoding="utf-8") as f:
            f.write(script.text)
    return 0


def selftest(args, groups):
    """The parts that the check relies on: the PRNG, the expansion of steps, and that a
    signature locates a one-pixel, one-cell, one-entry and one-byte change."""
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append(f"{what}: got {got!r}, want {want!r}")

    rng = Rng(0)  # splitmix64's published sequence for seed 0
    expect("splitmix64", [rng.next() for _ in range(3)],
           [0xE220A8397B1DCDAF, 0x6E789E6AA1B965F4, 0x06C45D188009454F])
    expect("generated runs repeat", random_script("veko", 3), random_script("veko", 3))
    script = Script("s", "veko", "wait 5\n#@ step 10\nkey a b\ntype xy\n#@ step off\nkey c\n",
                    False)
    expect("steps", script.text.splitlines(),
           ["wait 5", "#@ step 10", "key a b", "wait 50", "dump 003.dump", "palette 003.pal",
            "type xy", "wait 50", "dump 004.dump", "palette 004.pal", "#@ step off", "key c"])
    expect("step origin", script.origin, [1, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 6])
    base = bytes((i * 7 + i // 640) % 251 for i in range(WIDTH * HEIGHT))
    cases = [
        ("pixels", base, [201 * WIDTH + 333],
         "pixels (located to 8-pixel bands) in rows 200-207, columns 328-335"),
        ("pixels", base, [201 * WIDTH + 333, 428 * WIDTH + 588],
         "pixels (located to 8-pixel bands) in rows 200-207, columns 328-335; "
         "rows 424-431, columns 584-591"),
        ("cells", base[:4000], [7 * 160 + 2 * 30 + 1], "cells in rows 7, columns 30"),
        ("palette", base[:768], [3 * 30 + 2], "palette entries 30"),
        ("file", base[:1000], [500], "bytes 483-503"),
        ("file", b"status 0\n", [7], "was 'status 0', now 'status 1'"),
    ]
    for kind, data, at, want in cases:
        changed = bytearray(data)
        for i in at:
            changed[i] ^= 1
        expect(f"{kind} region", region_from_signatures(kind, signature(kind, data),
                                                        signature(kind, bytes(changed))), want)
    expect("exact region", region_exact("pixels", base, "pixels", bytes(
        b ^ (1 if i in (201 * WIDTH + 333, 210 * WIDTH + 300) else 0) for i, b in enumerate(base))),
           "2 pixels in rows 201, columns 333; rows 210, columns 300")
    for f in failures:
        print(f)
    print(f"golden selftest: {len(failures)} failures")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("command", choices=("check", "update", "compare", "write", "groups",
                                            "names", "selftest"))
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--a")
    parser.add_argument("--b")
    parser.add_argument("--out")
    parser.add_argument("--group", action="append", default=[])
    parser.add_argument("--jobs", "-j", type=int, default=1)
    parser.add_argument("--keep", help="check: keep the outputs of differing scripts here")
    parser.add_argument("--limit", type=int, default=12, help="compare: lines per script")
    args = parser.parse_args()
    for attr in ("bin", "a", "b"):
        if getattr(args, attr):
            setattr(args, attr, os.path.abspath(getattr(args, attr)))
    groups = corpus()
    if args.command == "names":
        print(" ".join(groups))
        return 0
    if args.command == "groups":
        for group, scripts in groups.items():
            print(f"{group}: {' '.join(s.name for s in scripts)}")
        return 0
    return {"check": check, "update": update, "compare": compare, "write": write,
            "selftest": selftest}[
        args.command](args, groups)


if __name__ == "__main__":
    sys.exit(main())
