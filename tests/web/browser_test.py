#!/usr/bin/env python3
"""The programs in a real browser against the native headless host.

Each case runs the same scripts natively (--host=headless) and in headless
Chromium (the page with ?script=), on a server of our own on 127.0.0.1, and
compares every dump the scripts write, byte for byte. The PNG shots the page
writes are kept as the browser's screenshots.

The page cases then drive the page as a person would, through Chromium's
DevTools protocol: keys and input methods, a reload with unsaved records,
uploads, the iCalendar download, the screen reader's tree, the clipboard and a
touch screen.
"""
import argparse
import base64
import http.server
import json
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
FILES = HERE / "files"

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
    """Runs a page to its end. Chromium is closed as a user closes it, so that it writes
    the page's storage to the profile, which a later page of the same profile reads."""
    results.done.clear()
    results.status = None
    b = Cdp(chromium, profile)
    try:
        b.page("Page.navigate", url=url)
        results.done.wait(timeout_s)
    finally:
        try:
            b.call("Browser.close")
            b.proc.wait(10)
        except (RuntimeError, OSError, subprocess.TimeoutExpired):
            b.proc.kill()
    return results.status


def report(what, took, problems):
    """Prints the outcome; true when there were no problems."""
    if problems:
        print(f"FAIL {what} ({took:.1f} s): " + "; ".join(problems))
    else:
        print(f"ok   {what} ({took:.1f} s)")
    return not problems


class Cdp:
    """Chromium on --remote-debugging-pipe: JSON messages ended by NUL on fds 3 and 4."""

    def __init__(self, chromium, profile, headless=True, env=None):
        to_r, self._to = os.pipe()
        self._from, from_w = os.pipe()

        def fds():
            os.dup2(to_r, 3)
            os.dup2(from_w, 4)

        args = [chromium, "--no-first-run", "--remote-debugging-pipe",
                "--user-data-dir=" + str(profile), "--window-size=1400,1000"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium will not start as root without it
        if headless:
            args += ["--headless=new", "--disable-gpu"]
        self.proc = subprocess.Popen(args + ["about:blank"], pass_fds=(3, 4), preexec_fn=fds,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        os.close(to_r)
        os.close(from_w)
        self._id = 0
        self._replies = {}
        self.events = []
        self._cv = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "DOM", "Accessibility"):
            self.page(domain + ".enable")

    def _read(self):
        buf = b""
        while True:
            chunk = os.read(self._from, 1 << 16)
            if not chunk:
                return
            buf += chunk
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                m = json.loads(raw)
                with self._cv:
                    if "id" in m:
                        self._replies[m["id"]] = m
                    else:
                        self.events.append(m)
                    self._cv.notify_all()

    def call(self, method, session=None, **params):
        with self._cv:
            self._id += 1
            n = self._id
        m = {"id": n, "method": method, "params": params}
        if session:
            m["sessionId"] = session
        os.write(self._to, json.dumps(m).encode() + b"\0")
        with self._cv:
            if not self._cv.wait_for(lambda: n in self._replies, 30):
                raise RuntimeError(method + ": no reply")
            r = self._replies.pop(n)
        if "error" in r:
            raise RuntimeError(f"{method}: {r['error']}")
        return r.get("result", {})

    def page(self, method, **params):
        return self.call(method, self.session, **params)

    def event(self, method, timeout=15):
        """The next event `method`, waited for."""
        with self._cv:
            ok = self._cv.wait_for(lambda: any(e["method"] == method for e in self.events), timeout)
            if not ok:
                raise RuntimeError("no " + method)
            e = next(e for e in self.events if e["method"] == method)
            self.events.remove(e)
            return e["params"]

    def js(self, expression, wait=False):
        r = self.page("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=wait, userGesture=True)
        if "exceptionDetails" in r:
            raise RuntimeError(expression + ": " + json.dumps(r["exceptionDetails"])[:300])
        return r["result"].get("value")

    def until(self, expression, timeout=20):
        """Waits until the expression is true; its last value otherwise."""
        end = time.monotonic() + timeout
        while True:
            v = self.js(expression)
            if v or time.monotonic() > end:
                return v
            time.sleep(0.05)

    def open(self, url):
        self.events.clear()
        self.page("Page.navigate", url=url)
        self.event("Page.loadEventFired")

    # Keys as a keyboard sends them; text as an input method does.
    KEYS = {"Enter": 13, "Escape": 27, "Tab": 9, "Home": 36, "ArrowDown": 40, "ArrowUp": 38,
            "ArrowRight": 39, "ArrowLeft": 37, "Backspace": 8, "KeyC": 67}

    def key(self, key, code=None, modifiers=0, pause=0.08):
        code = code or key
        for kind in ("rawKeyDown", "keyUp"):
            self.page("Input.dispatchKeyEvent", type=kind, key=key, code=code, modifiers=modifiers,
                      windowsVirtualKeyCode=self.KEYS.get(code, 0))
        time.sleep(pause)

    def char(self, c):
        """A character key with its text, as a keyboard layout sends it."""
        self.page("Input.dispatchKeyEvent", type="keyDown", key=c, text=c, unmodifiedText=c)
        self.page("Input.dispatchKeyEvent", type="keyUp", key=c)
        time.sleep(0.05)

    def screenshot(self, path):
        Path(path).write_bytes(base64.b64decode(self.page("Page.captureScreenshot")["data"]))

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


SCREEN = "reader.text"


def on_screen(b, text, timeout=20):
    return b.until(f"{SCREEN}.includes({json.dumps(text)})", timeout)


def started(b):
    """bexta's menu bar is up; keys typed before it settles are dropped as on a PC."""
    ok = on_screen(b, "Trợ giúp") and b.until("page.mod && (document.activeElement === page.keys || !document.getElementById('touch').hidden)", 5)
    time.sleep(1)
    return ok


def bexta_page(b, base, query="fresh=1"):
    b.open(f"{base}/bexta.html?{query}")
    return started(b)


def enter_name(b):
    """Opens the entry form and the name field."""
    for k in ("Enter", "Home", "Enter", "Enter"):
        b.key(k)


NAME = "Nguyễn Hà Nội Đường"


def case_input_methods(b, base, shots):
    """Text typed three ways reaches bexta's field once and exactly."""
    problems = []
    if not bexta_page(b, base):
        return ["bexta did not start"]
    enter_name(b)
    b.page("Input.insertText", text="Nguyễn")
    b.char(" ")
    for part in ("H", "Ha", "Hà", "Hà N", "Hà Nô", "Hà Nộ", "Hà Nội"):  # composed, then committed
        b.page("Input.imeSetComposition", text=part, selectionStart=len(part), selectionEnd=len(part))
        time.sleep(0.03)
    b.page("Input.insertText", text="Hà Nội")
    b.char(" ")
    for c in "Đường":
        b.char(c)
    if not on_screen(b, NAME):
        problems.append("the field does not show " + NAME)
    row = next((r for r in b.js(SCREEN).split("\n") if "Tên" in r), "")
    if row.count("Nguy") != 1 or row.count("Đường") != 1:
        problems.append("the field shows " + row.strip())
    b.screenshot(shots / "bexta-typed.png")
    # Enter accepts the field, Esc ends the form, k answers its question.
    b.key("Enter")
    b.key("Escape")
    b.char("k")
    if not b.until("page.mod._web_unsaved() === 1", 5):
        problems.append("no unsaved records after the form")
    return problems


def case_reload_keeps_records(b, base, shots):
    """A reload with unsaved records asks, and the next start offers them."""
    problems = case_input_methods(b, base, shots)
    if problems:
        return problems
    b.events.clear()
    b.page("Page.reload")
    d = b.event("Page.javascriptDialogOpening")
    if d.get("type") != "beforeunload":
        problems.append("the dialog is " + d.get("type", "?"))
    b.page("Page.handleJavaScriptDialog", accept=True)
    b.event("Page.loadEventFired")
    if not b.until("!document.getElementById('offer').hidden", 10):
        return problems + ["no offer of the unsaved records"]
    offered = b.js("document.getElementById('offer-file').textContent")
    if offered != "-bexta.txt.save":
        problems.append("offered " + str(offered))
    b.screenshot(shots / "bexta-offer.png")
    b.js("document.getElementById('offer-open').click()")
    started(b)
    for k in ("Enter", "Home", "ArrowDown", "Enter", "Home", "ArrowDown", "Enter"):
        b.key(k)
    if not on_screen(b, NAME):
        problems.append("the opened file's list lacks " + NAME)
    b.screenshot(shots / "bexta-opened.png")
    # Discard: the next start offers nothing and the file is gone.
    time.sleep(2.5)  # the records reach IndexedDB every 2 s
    b.open(f"{base}/bexta.html")
    if not b.until("!document.getElementById('offer').hidden", 20):
        return problems + ["no offer at the second start"]
    b.js("document.getElementById('offer-discard').click()")
    if not started(b):
        problems.append("bexta did not start after Discard")
    left = b.js("page.mod.FS.readdir('/data').filter((n) => n.includes('.save'))")
    if left:
        problems.append("left after Discard: " + ", ".join(left))
    return problems


# file, what the status line must say, whether the records grow
UPLOADS = [
    ("contacts.csv", "contacts.csv: records added: 2", "Trần Thị Bình"),
    ("contact.vcf", "contact.vcf: records added: 1", "Cường"),
    ("contact.json", "contact.json: records added: 1", "Phạm Đường"),
    ("broken.csv", "broken.csv: not csv: the header names no column", None),
]


def case_uploads(b, base, shots):
    problems = []
    for name, said, record in UPLOADS:
        # Fresh records, then a page whose reload keeps them.
        if not bexta_page(b, base) or not bexta_page(b, base, "records=kept"):
            return problems + ["bexta did not start"]
        node = b.page("DOM.querySelector", nodeId=b.page("DOM.getDocument")["root"]["nodeId"],
                      selector="#upload")["nodeId"]
        b.events.clear()
        b.page("DOM.setFileInputFiles", files=[str(FILES / name)], nodeId=node)
        if record:
            b.event("Page.loadEventFired")
            started(b)
        status = b.until(f"document.getElementById('status').textContent.includes({json.dumps(said)})"
                         " && document.getElementById('status').textContent", 10)
        if not status:
            problems.append(f"{name}: the status line says "
                            + repr(b.js("document.getElementById('status').textContent")))
        if record:
            for k in ("Enter", "Home", "ArrowDown", "Enter", "Home", "ArrowDown", "Enter"):
                b.key(k)
            if not on_screen(b, record):
                problems.append(f"{name}: the list lacks {record}")
            if name == "contacts.csv":
                b.screenshot(shots / "bexta-imported.png")
    return problems


NATIVE = None  # the native build's bin folder


def calendar(text):
    """The calendar's header and its events, as python3-icalendar reads them."""
    import icalendar
    cal = icalendar.Calendar.from_ical(text)
    keys = ("UID", "SUMMARY", "DTSTART", "DTEND", "RRULE", "DESCRIPTION", "TRANSP")
    return ((str(cal["VERSION"]), str(cal["PRODID"])),
            [{k: ev.decoded(k) if k in ev else None for k in keys} for ev in cal.walk("VEVENT")])


def case_calendar_download(b, base, shots):
    """The iCalendar download holds the events that `--export=ics` writes natively."""
    problems = []
    if not bexta_page(b, base) or not bexta_page(b, base, "records=kept"):
        return ["bexta did not start"]
    node = b.page("DOM.querySelector", nodeId=b.page("DOM.getDocument")["root"]["nodeId"],
                  selector="#upload")["nodeId"]
    b.events.clear()
    b.page("DOM.setFileInputFiles", files=[str(FILES / "dates.json")], nodeId=node)
    b.event("Page.loadEventFired")
    if not started(b) or not b.until("!document.getElementById('ics').hidden", 10):
        return ["no iCalendar button"]
    downloads = Path(tempfile.mkdtemp(prefix="pc-downloads-"))
    try:
        b.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=str(downloads),
               eventsEnabled=True)
        b.events.clear()
        b.js("document.getElementById('ics').click()")
        while b.event("Browser.downloadProgress")["state"] != "completed":
            pass
        page_ics = (downloads / "bexta.ics").read_bytes()
        (shots / "bexta.ics").write_bytes(page_ics)
        records = downloads / "records.txt"
        records.write_bytes(base64.b64decode(b.js(
            "btoa(Array.from(page.mod.FS.readFile(page.records), (c) => String.fromCharCode(c))"
            ".join(''))")))
        native_ics = subprocess.run([NATIVE / "bexta", "--export=ics", records],
                                    capture_output=True, check=True).stdout
    finally:
        shutil.rmtree(downloads, ignore_errors=True)
    long_lines = [line for line in page_ics.split(b"\r\n") if len(line) > 75]
    if long_lines:
        problems.append(f"lines longer than 75 octets: {long_lines[0]!r}")
    (head, events), (native_head, native_events) = calendar(page_ics), calendar(native_ics)
    if head != native_head:
        problems.append(f"the calendar is {head}, natively {native_head}")
    if len(native_events) != 5:  # the records with a calendar day
        problems.append(f"{len(native_events)} events natively")
    differ = next(((g, w) for g, w in zip(events, native_events) if g != w), None)
    if len(events) != len(native_events) or differ:
        problems.append(f"{len(events)} events, {len(native_events)} natively; first differing:"
                        f" {differ}")
    return problems


def case_reader_and_clipboard(b, base, shots):
    problems = []
    if not bexta_page(b, base):
        return ["bexta did not start"]
    b.key("Enter")
    on_screen(b, "Nhập mới")
    time.sleep(0.3)
    names = [n.get("name", {}).get("value", "") for n in b.page("Accessibility.getFullAXTree")["nodes"]]
    for entry in ("Nhập mới", "Xem thông tin"):
        if not any(entry in n for n in names):
            problems.append(f"the accessibility tree lacks {entry}")
    origin = base
    b.call("Browser.grantPermissions", origin=origin,
           permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
    b.key("C", "KeyC", modifiers=2 | 8)  # Ctrl+Shift+C
    got = b.js("navigator.clipboard.readText()", wait=True) or ""
    if len(got.splitlines()) != 25 or "Nhập mới" not in got or "▒" not in got:
        problems.append("the clipboard holds " + repr(got[:80]))
    if b.js("page.mod._web_unsaved()") != 0 or not b.js(f"{SCREEN}.includes('Nhập mới')"):
        problems.append("Ctrl+Shift+C reached the program")
    b.screenshot(shots / "bexta-menu.png")
    return problems


def case_touch(b, base, shots):
    problems = []
    b.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    b.page("Emulation.setEmitTouchEventsForMouse", enabled=True)
    try:
        if not bexta_page(b, base):
            return ["bexta did not start"]
        if b.js("document.getElementById('touch').hidden"):
            return ["no touch keys"]
        for label in ("Enter", "↓"):
            r = b.js("(() => { const e = [...document.querySelectorAll('#touch button')]"
                     f".find((b) => b.textContent === {json.dumps(label)}).getBoundingClientRect();"
                     " return [e.x + e.width / 2, e.y + e.height / 2]; })()")
            for kind in ("touchStart", "touchEnd"):
                pts = [{"x": r[0], "y": r[1]}] if kind == "touchStart" else []
                b.page("Input.dispatchTouchEvent", type=kind, touchPoints=pts)
            time.sleep(0.15)
        # Enter opened the menu, Down moved to its second entry.
        if not on_screen(b, "Nhập mới"):
            problems.append("the Enter key did not open the menu")
        if b.js("document.activeElement === page.keys"):
            problems.append("a tap brought up the keyboard")
        b.screenshot(shots / "bexta-touch.png")
    finally:
        b.page("Emulation.setTouchEmulationEnabled", enabled=False)
        b.page("Emulation.setEmitTouchEventsForMouse", enabled=False)
    return problems


def case_shots(b, base, shots):
    """Each page as it first shows."""
    for program in ("veko", "pixen"):
        b.open(f"{base}/{program}.html")
        time.sleep(2.5)
        b.screenshot(shots / f"{program}.png")
    b.open(f"{base}/index.html")
    b.screenshot(shots / "index.png")
    return []


PAGE_CASES = [case_reload_keeps_records, case_uploads, case_calendar_download,
              case_reader_and_clipboard, case_touch, case_shots]


def run_page_cases(chromium, port, shots, names):
    base = f"http://127.0.0.1:{port}"
    passed = failed = 0
    for case in PAGE_CASES:
        if names and case.__name__ not in names:
            continue
        profile = Path(tempfile.mkdtemp(prefix="pc-chromium-"))
        b = Cdp(chromium, profile)
        t0 = time.monotonic()
        try:
            problems = case(b, base, shots)
        except Exception as e:  # a broken protocol exchange is a failure of its own
            problems = [f"{type(e).__name__}: {e}"]
        finally:
            b.close()
            shutil.rmtree(profile, ignore_errors=True)
        ok = report(case.__name__, time.monotonic() - t0, problems)
        passed += ok
        failed += not ok
    return passed, failed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True, type=Path)
    ap.add_argument("--native", required=True, type=Path, help="bin folder of a native build")
    ap.add_argument("--out", required=True, type=Path, help="where the runs are kept")
    ap.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    ap.add_argument("--timeout", type=float, default=90)
    ap.add_argument("--case", action="append", default=[], help="only these page cases")
    a = ap.parse_args()
    a.site, a.native, a.out = a.site.resolve(), a.native.resolve(), a.out.resolve()
    global NATIVE
    NATIVE = a.native

    results = Results()
    httpd = serve(a.site, results)
    port = httpd.server_address[1]
    shutil.rmtree(a.out, ignore_errors=True)
    passed = failed = 0
    for case, program, scripts in [] if a.case else CASES:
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
            ok = report(f"{case} {name}", took, problems)
            passed += ok
            failed += not ok
        shutil.rmtree(profile, ignore_errors=True)
    shots = a.out / "page"
    shots.mkdir(parents=True, exist_ok=True)
    p, f = run_page_cases(a.chromium, port, shots, a.case)
    passed += p
    failed += f
    httpd.shutdown()
    print(f"browser: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
