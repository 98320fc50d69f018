#!/usr/bin/env python3
"""Key to canvas in the web page: veko's command bar, as key_to_window does natively.

veko's main screen in a Chromium window on the X display in DISPLAY; Right moves
the command bar's highlight. Each time is from the page's keydown to the first
canvas put after which the command bar's pixels differ, over N keys (default 30)
sent through the DevTools protocol, a second apart; prints the median and the
quartiles.

usage: key_to_page.py SITE [N]"""
import json
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))
import browser_test  # noqa: E402  (its server and DevTools driver)

site = Path(sys.argv[1]).resolve()
n = int(sys.argv[2]) if len(sys.argv) > 2 else 30
BAR = (352, 340, 288, 140)  # the command bar's buttons, x, y, w, h

WATCH = """(() => {
  const [x, y, w, h] = %s;
  const sum = () => { let s = 0; const d = page.ctx.getImageData(x, y, w, h).data;
    for (let i = 0; i < d.length; i += 4) s = (s * 31 + d[i] + d[i + 1] * 7 + d[i + 2] * 13) | 0;
    return s; };
  window.lat = { t0: 0, before: 0, times: [] };
  addEventListener("keydown", () => { lat.t0 = performance.now(); lat.before = sum(); }, true);
  const put = page.ctx.putImageData.bind(page.ctx);
  page.ctx.putImageData = (...a) => {
    put(...a);
    if (lat.t0 && sum() !== lat.before) { lat.times.push(performance.now() - lat.t0); lat.t0 = 0; }
  };
})()""" % json.dumps(BAR)

httpd = browser_test.serve(site, browser_test.Results())
b = browser_test.Cdp("chromium", Path(tempfile.mkdtemp(prefix="pc-bench-")), headless=False)
try:
    b.open(f"http://127.0.0.1:{httpd.server_address[1]}/veko.html")
    b.until("page.firstFrameMs", 10)
    time.sleep(3)
    for _ in range(3):
        b.char("z")
        time.sleep(0.4)
    time.sleep(3)
    b.js(WATCH)
    for _ in range(n):
        b.key("ArrowRight", pause=1.0)
    times = b.js("lat.times")
finally:
    b.close()
    httpd.shutdown()
if len(times) < n * 0.9:
    sys.exit(f"only {len(times)} of {n} keys changed the command bar")
q = statistics.quantiles(times, n=4)
print(f"key to canvas, {len(times)} keys: median {statistics.median(times):.1f} ms "
      f"(quartiles {q[0]:.1f}, {q[2]:.1f})")
