#!/usr/bin/env python3
"""tools/never_waits.py on a small module: what it lets through and what it refuses."""
import io
import sys
import tempfile
import unittest
from contextlib import redirect_stdout
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tools"))
import never_waits  # noqa: E402

MODULE = never_waits.load(str(HERE / "never_waits.wat"), "-")


class Check(unittest.TestCase):
    # function, allowed pointer types, the path of its fault or None
    CASES = [
        ("leaf", set(), None),
        ("calls_leaf", set(), None),
        ("calls_sleeper_deep", set(), "calls_sleeper_deep -> sleeper -> emscripten_sleep"),
        ("through_pointer", set(), "through_pointer"),
        ("through_pointer", {"i32_=>_none"}, None),
        ("invokes_leaf", set(), None),
        ("invokes_sleeper", set(), "invokes_sleeper -> sleeper -> emscripten_sleep"),
        # invoke_vi(index, a) calls an (i32) -> none through its first argument.
        ("invokes_pointer", set(), "invokes_pointer"),
        ("invokes_pointer", {"i32_=>_none"}, None),
        ("not_in_the_module", set(), None),
    ]

    def test_cases(self):
        for name, allowed, fault in self.CASES:
            with self.subTest(name=name, allowed=allowed):
                found = never_waits.problems(MODULE, [name], allowed)
                if fault is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1)
                    self.assertTrue(found[0].endswith("by " + fault), found[0])

    def test_groups_keep_their_own_pointer_types(self):
        with tempfile.TemporaryDirectory() as d:
            path = Path(d) / "list.txt"
            path.write_text("# a comment\ncalls-through i32_=>_none\nthrough_pointer\n\n"
                            "invokes_pointer  # no types here\n")
            groups = never_waits.read_list(path)
        self.assertEqual(groups, [(["through_pointer"], {"i32_=>_none"}),
                                  (["invokes_pointer"], set())])
        found = [p for names, allowed in groups
                 for p in never_waits.problems(MODULE, names, allowed)]
        self.assertEqual(len(found), 1)
        self.assertTrue(found[0].startswith("invokes_pointer:"), found)

    def test_a_stripped_module_takes_its_names_from_the_symbol_map(self):
        # Imports count first in the map, as emcc writes it; wasm-dis numbers the rest from 0.
        wat = [' (import "a" "a" (func $fimport$0 (param i32)))',
               ' (func $0 (param $0 i32)',
               '  (call $1', '   (local.get $0)', '  )', ' )',
               ' (func $1 (param $0 i32)',
               '  (call $fimport$0', '   (local.get $0)', '  )', ' )']
        symbols = {0: "emscripten_sleep", 1: "outer\\28int\\29", 2: "inner\\28int\\29"}
        module = never_waits.Module(wat, symbols)
        found = never_waits.problems(module, ["outer(int)"], set())
        self.assertEqual(len(found), 1)
        self.assertTrue(found[0].endswith("by outer(int) -> inner(int) -> emscripten_sleep"))

    def test_escaped_for_emcc(self):
        with tempfile.TemporaryDirectory() as d:
            path = Path(d) / "list.txt"
            path.write_text("f(short, pc::Regs&)\n")
            out = io.StringIO()
            with redirect_stdout(out):
                never_waits.main(["escape", str(path)])
        self.assertEqual(out.getvalue(), "f(short?.pc::Regs#)\n")


if __name__ == "__main__":
    unittest.main()
