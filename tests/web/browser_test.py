#!/usr/bin/env python3
"""The programs in a real browser against the native headless host.

Each case runs the same scripts natively (--host=headless) and in headless
Chromium (the page with ?script=), on a server of our own on 127.0.0.1, and
compares every dump the scripts write, byte for byte. The PNG shots the page
writes are kept as the browser's screenshots.
"""
import argparse
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
SCRIPTS = HERE / "scripts"

# case, program, scripts in order (one page load each, in one browser profile, the first
# on fresh records). A script is a name, or (name, native arguments, page URL parameters).
CASES = [
    ("veko", "veko", ["veko.txt"]),
    ("pixen", "pixen", ["pixen.txt"]),
    ("bexta", "bexta", ["bexta_entry.txt", "bexta_reload.txt"]),
    # The page's Modern box, clicked by ?modern=1, then kept in the profile's storage.
    ("bexta-modern", "bexta", [("bexta_modern.txt", ["--modern"], "&modern=1"),
                               ("bexta_modern_kept.txt", ["--modern"], "")]),
]
COMPARED = ("dump", "text", "palette", "frame")


def outputs(script):
    """(command, file) for every file the script writes."""
    out = []
    for line in script.read_text().splitlines():
        w = line.split()
        if len(w) == 2 and w[0] in COMPARED + ("shot",):
            out.append((w[0], w[1]))
    return out


class Results:
    def __init__(self):
        self.dir = None
        self.done = threading.Event()
        self.status = None


def serve(site, results):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **k):
            super().__init__(*a, directory=str(site), **k)

        def translate_path(self, path):
            if path.startswith("/scripts/"):
                return str(SCRIPTS / Path(path.split("?")[0]).name)
            return super().translate_path(path)

        def do_POST(self):
            name = Path(self.path).name
            body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            if name == ".status":
                results.status = int(body or b"-1")
                results.done.set()
            else:
                (results.dir / name).write_bytes(body)
            self.send_response(204)
            self.end_headers()

        def log_message(self, *a):
            pass

    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd


def run_native(binary, script, cwd, args):
    r = subprocess.run([str(binary), "--host=headless", "--script=" + str(script), *args], cwd=cwd,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
    return r.returncode


def run_page(chromium, url, profile, results, timeout_s):
    results.done.clear()
    results.status = None
    p = subprocess.Popen([chromium, "--headless=new", "--no-sandbox", "--disable-gpu",
                          "--no-first-run", "--user-data-dir=" + str(profile), url],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        results.done.wait(timeout_s)
    finally:
        p.terminate()
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
    return results.status


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True, type=Path)
    ap.add_argument("--native", required=True, type=Path, help="bin folder of a native build")
    ap.add_argument("--out", required=True, type=Path, help="where the runs are kept")
    ap.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    ap.add_argument("--timeout", type=float, default=90)
    a = ap.parse_args()
    a.site, a.native, a.out = a.site.resolve(), a.native.resolve(), a.out.resolve()

    results = Results()
    httpd = serve(a.site, results)
    port = httpd.server_address[1]
    shutil.rmtree(a.out, ignore_errors=True)
    passed = failed = 0
    for case, program, scripts in CASES:
        native = a.out / case / "native"
        web = a.out / case / "web"
        native.mkdir(parents=True)
        web.mkdir(parents=True)
        profile = Path(tempfile.mkdtemp(prefix="pc-chromium-"))
        for i, entry in enumerate(scripts):
            name, args, params = entry if isinstance(entry, tuple) else (entry, [], "")
            script = SCRIPTS / name
            native_status = run_native(a.native / program, script, native, args)
            results.dir = web
            url = f"http://127.0.0.1:{port}/{program}.html?script=/scripts/{name}{params}"
            if i == 0:
                url += "&fresh=1"
            t0 = time.monotonic()
            web_status = run_page(a.chromium, url, profile, results, a.timeout)
            took = time.monotonic() - t0
            problems = []
            if web_status != native_status:
                problems.append(f"status {web_status} in the page, {native_status} natively")
            for command, f in outputs(script):
                if command == "shot":
                    if not (web / f).exists():
                        problems.append(f"no screenshot {f}")
                    continue
                n, w = native / f, web / f
                if not n.exists() or not w.exists():
                    problems.append(f"{f} missing ({'native' if not n.exists() else 'page'})")
                elif n.read_bytes() != w.read_bytes():
                    problems.append(f"{f} differs")
            if problems:
                failed += 1
                print(f"FAIL {case} {name} ({took:.1f} s): " + "; ".join(problems))
            else:
                passed += 1
                print(f"ok   {case} {name} ({took:.1f} s)")
        shutil.rmtree(profile, ignore_errors=True)
    httpd.shutdown()
    print(f"browser: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
