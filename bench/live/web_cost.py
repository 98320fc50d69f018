#!/usr/bin/env python3
"""What veko costs in the web page against the native window, in one run.

1. CPU: veko's main screen at 2x on the X display in DISPLAY, for SECONDS:
   the native window (--host=sdl --scale=2), then the page in a Chromium
   window (device scale 2), as the share of a core of its renderer, its GPU
   process and all of Chromium; then the floor, a page that only puts as
   many pixels on a canvas as often as the page does for veko
   (page_floor.html: 50 puts a second of 640 x 280, as measured of veko's
   main screen in the page).
2. Speed: unpaced machine time on veko's main screen (a headless script that
   waits), natively (--host=headless) and in the page (?script=, headless
   Chromium), less the same run without the wait.

usage: web_cost.py SITE VEKO [SECONDS [SHOTS LABEL]]   (SITE: the web build's folder;
a screenshot of the page's window goes to SHOTS/LABEL-veko-window.png)"""
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))
import browser_test  # noqa: E402  (its server and page runner)

site, veko = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
secs = float(sys.argv[3]) if len(sys.argv) > 3 else 15
HZ = os.sysconf("SC_CLK_TCK")
UNPACED_S = 200  # machine seconds; 20 run too fast natively to time


def cpu_s(pids):
    total = 0
    for pid in pids:
        try:
            f = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
            total += (int(f[11]) + int(f[12])) / HZ
        except OSError:
            pass
    return total


def processes(marker):
    """pid -> command line of the processes whose command line holds marker."""
    out = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmd = open(f"/proc/{pid}/cmdline").read().replace("\0", " ")
        except OSError:
            continue
        if marker in cmd:
            out[int(pid)] = cmd
    return out


def keys(pid, *names):
    win = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True, timeout=20).stdout.split()
    for k in names:
        subprocess.run(["xdotool", "key", "--window", win[-1], k] if win else ["xdotool", "key", k])
        time.sleep(0.3)


def measure(groups):
    """Share of a core of each group of pids over secs."""
    before = {g: cpu_s(p) for g, p in groups().items()}
    t0 = time.monotonic()
    time.sleep(secs)
    took = time.monotonic() - t0
    after = groups()
    return {g: 100 * (cpu_s(after[g]) - before.get(g, 0)) / took for g in after}


def native_window():
    with tempfile.TemporaryDirectory() as d:
        p = subprocess.Popen([str(veko), "--host=sdl", "--scale=2"], cwd=d,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(2)
        keys(p.pid, "z", "z", "z")
        time.sleep(5)
        r = measure(lambda: {"native": [p.pid]})
        p.kill()
        p.wait()
    return r["native"]


def page_window(port, path, label, shots):
    profile = tempfile.mkdtemp(prefix="pc-bench-")
    root = ["--no-sandbox"] if hasattr(os, "geteuid") and os.geteuid() == 0 else []
    p = subprocess.Popen(["chromium", *root, "--no-first-run", "--user-data-dir=" + profile,
                          "--force-device-scale-factor=2", "--window-size=760,580",
                          "--autoplay-policy=no-user-gesture-required",
                          f"--app=http://127.0.0.1:{port}/{path}"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(4)
    subprocess.run(["xdotool", "mousemove", "700", "500", "click", "1"])  # the page's focus
    keys(p.pid, "z", "z", "z")
    time.sleep(5)
    if shots and label:
        subprocess.run(["import", "-window", "root", str(shots / f"{label}-veko-window.png")])

    def groups():
        procs = processes(profile)
        return {
            "renderer": [p for p, c in procs.items() if "--type=renderer" in c],
            "gpu": [p for p, c in procs.items() if "--type=gpu-process" in c],
            "all": list(procs),
        }

    r = measure(groups)
    # /usr/bin/chromium is a script: its browser is a child that outlives it.
    for pid in processes(profile):
        try:
            os.kill(pid, 15)
        except OSError:
            pass
    p.wait()
    return r


def run_both(port, ms):
    """Wall seconds of a script that waits ms, natively and in the page."""
    folder = Path(tempfile.mkdtemp())
    script = folder / f"wait{ms}.txt"
    script.write_text("key z\nwait 500\nkey z\nwait 500\nkey z\n" f"wait {ms}\n")
    t0 = time.monotonic()
    subprocess.run([str(veko), "--host=headless", "--script=" + str(script)],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=folder)
    native = time.monotonic() - t0
    browser_test.SCRIPTS = folder
    results.dir = folder
    profile = Path(tempfile.mkdtemp(prefix="pc-bench-"))
    url = f"http://127.0.0.1:{port}/veko.html?script=/scripts/{script.name}"
    t0 = time.monotonic()
    browser_test.run_page("chromium", url, profile, results, 600)
    return native, time.monotonic() - t0


def unpaced(port, seconds=UNPACED_S):
    """Seconds of wall time for `seconds` of machine time: a run that waits
    that long less one that does not, so that start-up counts for neither."""
    n0, p0 = run_both(port, 0)
    n1, p1 = run_both(port, int(seconds * 1000))
    return n1 - n0, p1 - p0


results = browser_test.Results()
httpd = browser_test.serve(site, results)
port = httpd.server_address[1]
n = native_window()
w = page_window(port, "veko.html", sys.argv[5] if len(sys.argv) > 5 else "page",
                Path(sys.argv[4]) if len(sys.argv) > 4 else None)
with tempfile.TemporaryDirectory() as floor_site:
    (Path(floor_site) / "floor.html").write_bytes((Path(__file__).parent / "page_floor.html").read_bytes())
    floor_httpd = browser_test.serve(Path(floor_site), browser_test.Results())
    f = page_window(floor_httpd.server_address[1], "floor.html?fps=50&rows=280", None, None)
    floor_httpd.shutdown()
print(f"CPU over {secs:.0f} s, veko's main screen at 2x on {os.environ.get('DISPLAY')}:")
print(f"  native window      {n:6.2f}% of a core")
print(f"  page: renderer     {w['renderer']:6.2f}%")
print(f"        GPU process  {w['gpu']:6.2f}%")
print(f"        renderer+GPU {w['renderer'] + w['gpu']:6.2f}%  ({(w['renderer'] + w['gpu']) / max(n, 0.01):.1f} x native)")
print(f"        all Chromium {w['all']:6.2f}%")
print(f"  floor page: renderer+GPU {f['renderer'] + f['gpu']:6.2f}%  "
      f"({(f['renderer'] + f['gpu']) / max(n, 0.01):.1f} x native; the page is "
      f"{(w['renderer'] + w['gpu']) / max(f['renderer'] + f['gpu'], 0.01):.2f} x the floor)")
native, page = unpaced(port)
print(f"{UNPACED_S} s of unpaced machine time: native {native:.2f} s, page {page:.2f} s "
      f"({page / native:.1f} x)")
httpd.shutdown()
