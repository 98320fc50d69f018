#!/usr/bin/env python3
"""Checks that functions left out of Asyncify in a web build can never wait.

A function that Asyncify does not instrument must never be on the stack while
the program sleeps. For each function named in a list, everything it can call
is followed: direct calls, and exception trampolines (invoke_<sig>) whose
table index is a constant. The check fails when that reaches a sleeping
import, or a call through a pointer of a type the list does not allow.

A list file holds one function a line, as the names section spells it, and
lines `calls-through TYPE`, the wasm types (as wasm-dis names them) of the
pointer calls the functions of their group may make. A blank line ends a
group; # starts a comment.

usage: never_waits.py check MODULE.wasm SYMBOLS LIST...   (SYMBOLS: emcc's
       --emit-symbol-map file; a .wat module with names needs none: pass -)
       never_waits.py escape LIST... > FILE   (the names, as ASYNCIFY_REMOVE
       reads them from a file)"""
import re
import subprocess
import sys
from collections import defaultdict, deque

SLEEPING = ("emscripten_sleep", "page_sleep")

IMPORT = re.compile(r'^ \(import "[^"]*" "[^"]*" \(func \$(\S+)(.*)')
FUNC = re.compile(r"^ \(func \$(\S+)(.*)")
CALL = re.compile(r"\(call \$(\S+)")
CALL_INDIRECT = re.compile(r"\(call_indirect (?:\$\S+ )?\(type \$(\S+)\)")
INVOKE = re.compile(r"^invoke_([a-z]+)$")
CONST = re.compile(r"^\s*\(i32\.const (\d+)\)")
KINDS = {"i": "i32", "j": "i64", "f": "f32", "d": "f64"}


def unescape(name):
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def type_name(params, result):
    return f"{'_'.join(params) or 'none'}_=>_{'_'.join(result) or 'none'}"


def header_type(header):
    params = " ".join(re.findall(r"\(param (?:\$\S+ )?([^)]*)\)", header)).split()
    result = " ".join(re.findall(r"\(result ([^)]*)\)", header)).split()
    return type_name(params, result)


def invoke_target_type(sig):
    """invoke_<sig>(index, args...) calls a function of type <sig>: result, then args."""
    result = [] if sig[0] == "v" else [KINDS[sig[0]]]
    return type_name([KINDS[c] for c in sig[1:]], result)


class Module:
    """The call graph of a module's text form."""

    def __init__(self, wat_lines, symbols=None):
        self.calls = defaultdict(set)     # function -> functions it calls
        self.pointers = defaultdict(set)  # function -> types of its pointer calls
        self.functions = set()
        table = []
        constant_invokes = defaultdict(set)
        imports = 0
        current = None
        invoke = None  # (caller, sig) of an invoke_ call whose index comes next
        for line in wat_lines:
            if invoke:
                caller, sig = invoke
                invoke = None
                m = CONST.match(line)
                if m:
                    constant_invokes[caller].add(int(m.group(1)))
                else:
                    self.pointers[caller].add(invoke_target_type(sig))
            if line.startswith(" (import "):
                m = IMPORT.match(line)
                if m:
                    imports += 1
                continue
            if line.startswith(" (elem "):
                table += re.findall(r"\$(\S+)", line.split(")", 1)[1])
                continue
            if line.startswith(" (func "):
                current = FUNC.match(line).group(1)
                self.functions.add(current)
                continue
            if current is None:
                continue
            for callee in CALL.findall(line):
                m = INVOKE.match(self.name(callee, symbols, imports))
                if m:
                    invoke = (current, m.group(1))
                else:
                    self.calls[current].add(callee)
            for t in CALL_INDIRECT.findall(line):
                self.pointers[current].add(t)
        for caller, indices in constant_invokes.items():
            for i in indices:
                if 0 < i <= len(table):
                    self.calls[caller].add(table[i - 1])
        # Readable names throughout.
        rename = lambda f: self.name(f, symbols, imports)  # noqa: E731
        self.calls = {rename(f): {rename(c) for c in cs} for f, cs in self.calls.items()}
        self.pointers = {rename(f): ts for f, ts in self.pointers.items()}
        self.functions = {rename(f) for f in self.functions}

    @staticmethod
    def name(wat_name, symbols, imports):
        """A function's name from the names section or the symbol map."""
        if symbols is None:
            return unescape(wat_name)
        m = re.fullmatch(r"fimport\$(\d+)", wat_name)
        index = int(m.group(1)) if m else int(wat_name) + imports if wat_name.isdigit() else None
        return unescape(symbols.get(index, wat_name)) if index is not None else unescape(wat_name)


def read_list(path):
    """The groups of a list file: their functions and allowed pointer-call types."""
    groups = [([], set())]
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for raw in lines:
        line = raw.split("#", 1)[0].strip()
        if not raw.strip():
            groups.append(([], set()))
        elif line.startswith("calls-through "):
            groups[-1][1].add(line.split(None, 1)[1])
        elif line:
            groups[-1][0].append(line)
    return [g for g in groups if g[0]]


def problems(module, names, allowed):
    """What makes each of `names` able to wait; names the module lacks are skipped."""
    out = []
    for start in names:
        if start not in module.functions:
            continue
        came_from = {start: None}
        queue = deque([start])
        while queue:
            f = queue.popleft()
            bad = None
            if f in SLEEPING:
                bad = f"can wait: it reaches {f}"
            elif module.pointers.get(f, set()) - allowed:
                kinds = ", ".join(sorted(module.pointers[f] - allowed))
                bad = f"can wait: {f} calls through a pointer ({kinds})"
            if bad:
                path = []
                while f is not None:
                    path.append(f)
                    f = came_from[f]
                out.append(f"{start}: {bad}; by {' -> '.join(reversed(path))}")
                break
            for c in sorted(module.calls.get(f, ())):
                if c not in came_from:
                    came_from[c] = f
                    queue.append(c)
    return out


def load(module_path, symbols_path):
    if module_path.endswith(".wat"):
        with open(module_path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    else:
        lines = subprocess.run(["wasm-dis", module_path], check=True, capture_output=True,
                               text=True).stdout.splitlines()
    symbols = None
    if symbols_path != "-":
        symbols = {}
        with open(symbols_path, encoding="utf-8") as f:
            for line in f:
                index, _, name = line.rstrip("\n").partition(":")
                symbols[int(index)] = name
    return Module(lines, symbols)


def main(argv):
    if len(argv) >= 2 and argv[0] == "escape":
        for path in argv[1:]:
            for name in (n for names, _ in read_list(path) for n in names):
                # How emcc's list files spell the characters its lists split on.
                print(name.replace(",", "?").replace(" ", ".").replace("&", "#"))
        return 0
    if len(argv) < 4 or argv[0] != "check":
        print(__doc__, file=sys.stderr)
        return 2
    module = load(argv[1], argv[2])
    found = []
    for path in argv[3:]:
        for names, allowed in read_list(path):
            found += problems(module, names, allowed)
    for p in found:
        print(f"{argv[1]}: {p}", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
