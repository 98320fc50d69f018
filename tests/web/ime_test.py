#!/usr/bin/env python3
"""Vietnamese typed through a real input method, IBus with Unikey's Telex, into
bexta's name field: in the page, in a Chromium window, and in the native window
(--host=sdl), both on an X server, a session bus and an ibus-daemon of our own.

The keys are X key presses (xdotool) at a typist's pace, Telex as a person
types it. The field is read back from the page's screen text and, natively,
from the window's copy of the text screen (Ctrl+Shift+C). Skips when
ibus-unikey or a tool it needs is not installed.

    ime_test.py --site build-web --native build/bin [--shots DIR]
"""
import argparse
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from browser_test import SCREEN, Cdp, Results, bexta_page, on_screen, serve  # noqa: E402

# Telex keys, as xdotool names them, and what bexta's name field then holds.
CASES = [
    ("N g u y e e n x space H a f space N o o i j space D D u w o w n g f space",
     "Nguyễn Hà Nội Đường"),
    # Enter and an arrow make the input method commit its word: the word comes first.
    ("N g u y e e n x Return", "Nguyễn"),
    ("H a f Left x space", "Hx à"),
    # Backspace inside a word is the input method's.
    ("D D u w o w n g f BackSpace BackSpace BackSpace space", "Đư"),
]
DELAY_MS = 60  # between keys
NEEDED = {
    "/usr/libexec/ibus-engine-unikey": "ibus-unikey",
    "/usr/bin/ibus-daemon": "ibus",
    "/usr/lib/*/gtk-3.0/3.0.0/immodules/im-ibus.so": "ibus-gtk3",  # Chromium's input methods
    "/usr/bin/dbus-daemon": "dbus-daemon",
    "/usr/bin/Xvfb": "xvfb",
    "/usr/bin/xdotool": "xdotool",
    "/usr/bin/xclip": "xclip",
}


class Desktop:
    """Xvfb, a session bus and ibus-daemon with Unikey, each in a process group of its own."""

    def __init__(self, home):
        self.procs = []
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_IM_MODULE")}
        runtime = home / "run"
        runtime.mkdir(mode=0o700)
        self.env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                        XDG_CACHE_HOME=str(home / ".cache"), XDG_RUNTIME_DIR=str(runtime),
                        GTK_IM_MODULE="ibus", QT_IM_MODULE="ibus", XMODIFIERS="@im=ibus")
        r, w = os.pipe()
        self._start(["Xvfb", "-displayfd", str(w), "-screen", "0", "1400x1000x24", "-nolisten",
                     "tcp"], pass_fds=(w,))
        os.close(w)
        with os.fdopen(r) as f:
            self.env["DISPLAY"] = ":" + f.readline().strip()
        bus = self._start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        self._start(["ibus-daemon", "--xim", "--replace", "--panel=disable"])
        end = time.monotonic() + 20
        while self.engine() != "Unikey":
            if time.monotonic() > end:
                raise RuntimeError("ibus-daemon did not take the Unikey engine")
            subprocess.run(["ibus", "engine", "Unikey"], env=self.env, capture_output=True)
            time.sleep(0.3)

    def _start(self, args, **kw):
        p = subprocess.Popen(args, env=getattr(self, "env", None), start_new_session=True,
                             stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             **{"stdout": subprocess.DEVNULL, **kw})
        self.procs.append(p)
        return p

    def engine(self):
        r = subprocess.run(["ibus", "engine"], env=self.env, capture_output=True, text=True)
        return r.stdout.strip() if r.returncode == 0 else None

    def run(self, *args, **kw):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, **kw)

    def keys(self, keys):
        self.run("xdotool", "key", "--delay", str(DELAY_MS), *keys.split())

    def shot(self, path, window="root"):
        if shutil.which("import"):
            self.run("import", "-window", str(window), str(path))

    def close(self):
        for p in reversed(self.procs):
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()


def field(screen):
    """The name field's text on a text screen; None where there is no field."""
    m = re.search(r"Tên\s*:(.*?)│", screen)
    return m.group(1).strip() if m else None


def until(read, want, timeout=3):
    """Reads until `want` comes or the time is up; the last reading."""
    end = time.monotonic() + timeout
    while True:
        got = read()
        if got == want or time.monotonic() > end:
            return got
        time.sleep(0.1)


def page_case(d, chromium, base, keys, want, shot):
    profile = Path(tempfile.mkdtemp(prefix="ime-chromium-"))
    b = Cdp(chromium, profile, headless=False, env=d.env)
    try:
        if not bexta_page(b, base):
            return "bexta did not start"
        windows = d.run("xdotool", "search", "--onlyvisible", "--class", "chromium").stdout.split()
        if windows:
            d.run("xdotool", "windowfocus", "--sync", windows[-1])
        d.keys("Return Home Return Return")  # the entry form's name field
        if not on_screen(b, "Nhập Thông Tin", 5):
            return "no entry form"
        d.keys(keys)
        got = until(lambda: field(b.js(SCREEN)), want)
        if shot:
            time.sleep(0.5)
            d.shot(shot)
        return got
    finally:
        b.close()
        shutil.rmtree(profile, ignore_errors=True)


def window_case(d, bexta, keys, want, shot):
    cwd = Path(tempfile.mkdtemp(prefix="ime-bexta-"))
    p = subprocess.Popen([str(bexta), "--host=sdl"], cwd=cwd, env=d.env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = d.run("xdotool", "search", "--sync", "--pid", str(p.pid), timeout=15).stdout.split()
        if not found:
            return "no window"
        d.run("xdotool", "windowfocus", "--sync", found[0])

        def screen():
            d.run("xdotool", "key", "ctrl+shift+c")
            return d.run("xclip", "-o", "-selection", "clipboard", timeout=5).stdout

        if not until(lambda: "Trợ giúp" in screen(), True, 10):
            return "bexta did not start"
        time.sleep(1)  # keys typed before the menu settles are dropped
        d.keys("Return Home Return Return")
        if not until(lambda: "Nhập Thông Tin" in screen(), True, 5):
            return "no entry form"
        d.keys(keys)
        got = until(lambda: field(screen()), want)
        if shot:
            time.sleep(0.5)
            d.shot(shot, found[0])
        return got
    finally:
        p.terminate()
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
        shutil.rmtree(cwd, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True, type=Path)
    ap.add_argument("--native", required=True, type=Path, help="bin folder of a native build")
    ap.add_argument("--shots", type=Path, help="where the screenshots go")
    ap.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    a = ap.parse_args()
    a.site, a.native = a.site.resolve(), a.native.resolve()  # bexta runs in a folder of its own
    missing = [pkg for path, pkg in NEEDED.items() if not glob.glob(path)]
    if not shutil.which(a.chromium):
        missing.append("chromium")
    if missing:
        print("SKIP: not installed: " + ", ".join(missing))
        return 0
    if a.shots:
        a.shots.mkdir(parents=True, exist_ok=True)

    home = Path(tempfile.mkdtemp(prefix="ime-home-"))
    httpd = serve(a.site, Results())
    base = f"http://127.0.0.1:{httpd.server_address[1]}"
    d = None
    passed = failed = 0
    try:
        d = Desktop(home)
        for i, (keys, want) in enumerate(CASES):
            for where, run in (("page", lambda s: page_case(d, a.chromium, base, keys, want, s)),
                               ("window", lambda s: window_case(d, a.native / "bexta", keys, want, s))):
                shot = a.shots / f"ime-{where}.png" if a.shots and i == 0 else None
                t0 = time.monotonic()
                try:
                    got = run(shot)
                except (RuntimeError, OSError, subprocess.TimeoutExpired) as e:
                    got = f"{type(e).__name__}: {e}"
                ok = got == want
                print(f"{'ok  ' if ok else 'FAIL'} {where}: {keys!r} gives {got!r}"
                      + ("" if ok else f", not {want!r}") + f" ({time.monotonic() - t0:.1f} s)")
                passed += ok
                failed += not ok
    finally:
        if d:
            d.close()
        httpd.shutdown()
        shutil.rmtree(home, ignore_errors=True)
    print(f"ime: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
