// The page side of the web host: canvas, keys, pointer, speaker and files.
// With ?script=URL the program runs that headless script on the virtual
// clock, unpaced, and hands the files the script writes to the server.
"use strict";

const MIN_TONE_S = 0.015;  // every tone sounds at least this long
const DATA_DIR = "/data";  // bexta's records, kept in the browser's storage

const page = {
  program: document.body.dataset.program,
  canvas: document.getElementById("screen"),
  params: new URLSearchParams(location.search),
  mod: null,
  syncing: false,
};
// Opaque, and kept in memory: a canvas the page only puts pixels into and
// reads back costs the compositor far less so.
page.ctx = page.canvas.getContext("2d", { alpha: false, willReadFrequently: true });
page.script = page.params.get("script");

function fit() {
  const c = page.canvas;
  const full = document.fullscreenElement === c;
  const w = full ? screen.width : window.innerWidth - 16;
  const keys = document.getElementById("touch").offsetHeight;  // 0 while hidden
  const h = full ? screen.height : window.innerHeight - 48 - keys;
  const scale = Math.max(1, Math.floor(Math.min(w / c.width, h / c.height)));
  c.style.width = c.width * scale + "px";
  c.style.height = c.height * scale + "px";
}
window.addEventListener("resize", fit);
document.addEventListener("fullscreenchange", fit);
document.getElementById("fullscreen").onclick = () => page.canvas.requestFullscreen();

// Speaker: one square wave that runs for ever, so a change of frequency keeps
// its phase; silence is a gain of 0. The browser allows sound only after a
// gesture, so the context starts with the first key or click. While nothing
// sounds the context is suspended, which stops the browser's audio thread.
const speaker = { ctx: null, osc: null, gain: null, hz: 0, on: false, since: 0, rest: 0 };
function startAudio() {
  if (speaker.ctx) return;
  speaker.ctx = new AudioContext();
  speaker.osc = speaker.ctx.createOscillator();
  speaker.osc.type = "square";
  speaker.gain = speaker.ctx.createGain();
  speaker.gain.gain.value = 0;
  speaker.osc.connect(speaker.gain).connect(speaker.ctx.destination);
  speaker.osc.start();
  if (speaker.hz) setSpeaker(speaker.hz);
  else restSpeaker(0);
}
// Suspends the context once the last tone has had its time.
function restSpeaker(afterS) {
  clearTimeout(speaker.rest);
  speaker.rest = setTimeout(() => {
    if (!speaker.on) speaker.ctx.suspend();
  }, afterS * 1000 + 50);
}
function setSpeaker(hz) {
  speaker.hz = hz;
  if (!speaker.ctx) return;
  const t = speaker.ctx.currentTime;
  const g = speaker.gain.gain;
  if (hz > 0) {
    clearTimeout(speaker.rest);
    if (speaker.ctx.state === "suspended") speaker.ctx.resume();
    g.cancelScheduledValues(t);
    speaker.osc.frequency.setValueAtTime(hz, t);
    if (!speaker.on) speaker.since = t;
    g.setValueAtTime(0.1, t);
    speaker.on = true;
  } else if (speaker.on) {
    // A tone turned off at once still sounds for MIN_TONE_S.
    const end = Math.max(t, speaker.since + MIN_TONE_S);
    g.setValueAtTime(0, end);
    speaker.on = false;
    restSpeaker(end - t);
  }
}

// The canvas is drawn once an animation frame: the box around every area
// the program changed since the last one.
const frame = { mod: null, ptr: 0, w: 0, h: 0, box: null, asked: false };
function damage(mod, ptr, w, h, x, y, aw, ah) {
  frame.mod = mod;
  frame.ptr = ptr;
  frame.w = w;
  frame.h = h;
  const b = frame.box;
  frame.box = b
    ? { x0: Math.min(b.x0, x), y0: Math.min(b.y0, y), x1: Math.max(b.x1, x + aw), y1: Math.max(b.y1, y + ah) }
    : { x0: x, y0: y, x1: x + aw, y1: y + ah };
  if (!frame.asked) {
    frame.asked = true;
    requestAnimationFrame(drawFrame);
  }
}
function drawFrame() {
  frame.asked = false;
  const b = frame.box;
  if (!b) return;
  frame.box = null;
  const c = page.canvas;
  if (c.width !== frame.w || c.height !== frame.h) {
    c.width = frame.w;
    c.height = frame.h;
    fit();
  }
  const bytes = new Uint8ClampedArray(frame.mod.HEAPU8.buffer, frame.ptr, frame.w * frame.h * 4);
  page.ctx.putImageData(new ImageData(bytes, frame.w, frame.h), 0, 0, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

// Hooks the program calls.
function hooks(mod) {
  // The w x h screen's bytes; only the part at x, y, aw x ah changed.
  mod.pcPresent = (rgba, w, h, x, y, aw, ah) => {
    if (!page.firstFrameMs) page.firstFrameMs = performance.now();
    damage(mod, rgba.byteOffset, w, h, x, y, aw, ah);
  };
  mod.pcReadCanvas = (w, h) => {
    drawFrame();
    return page.ctx.getImageData(0, 0, w, h).data;
  };
  mod.pcText = showText;
  mod.pcSpeaker = setSpeaker;
  mod.pcFinished = (status) => {
    page.ended = true;
    setSpeaker(0);
    syncData(() => (page.script ? sendResults(mod, status) : showEnded(status)));
  };
}

function showEnded(status) {
  document.getElementById("ended-text").textContent =
      page.program + " has ended" + (status ? " (status " + status + ")." : ".");
  document.getElementById("ended").hidden = false;
  document.getElementById("again").focus();
}
document.getElementById("again").onclick = () => location.reload();

// Keys go to the program only while its hidden text field has focus. Keys
// come from keydown; typed text, from any input method, from the field's
// input and compositionend events, each character once.
page.keys = document.getElementById("keys");
function withString(mod, s, f) {
  const p = mod.allocateUTF8(s);
  try {
    return f(p);
  } finally {
    mod._free(p);
  }
}
function wake() {
  if (page.mod && page.mod.pcWake) page.mod.pcWake();
}
// A key that is not plain typing; true when the program took it.
function sendKey(code, key, shift, ctrl, alt) {
  const mod = page.mod;
  if (!mod || page.script) return false;
  const used = withString(mod, code, (c) => withString(mod, key, (t) => mod._web_key(c, t, shift, ctrl, alt)));
  wake();
  return used !== 0;
}
function keydown(e) {
  startAudio();
  if (!page.mod || page.script) return;
  if (e.isComposing || e.keyCode === 229) return;  // the input method's own
  if (e.ctrlKey && e.shiftKey && e.code === "KeyC") {
    copyText();
    e.preventDefault();
    return;
  }
  // A character comes as the field's input.
  if ([...e.key].length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) return;
  if (sendKey(e.code, e.key, e.shiftKey, e.ctrlKey, e.altKey)) e.preventDefault();
}
// A character without a TCVN3 form is dropped; the page says so for a moment.
function typed(text) {
  if (!page.mod || page.script || !text) return;
  const missing = withString(page.mod, text, (p) => page.mod._web_text(p));
  wake();
  if (missing) say("A typed character has no TCVN3 form and was dropped.", 1500);
}
// The field only passes text on: it is emptied after each piece.
function fieldInput(e) {
  if (e.isComposing || e.inputType === "insertCompositionText") return;  // compositionend has it
  const text = page.keys.value;
  page.keys.value = "";
  if (e.inputType && e.inputType.startsWith("insert")) typed(text);
}
function compositionEnd(e) {
  page.keys.value = "";
  typed(e.data);
}
page.keys.addEventListener("keydown", keydown);
page.keys.addEventListener("input", fieldInput);
page.keys.addEventListener("compositionend", compositionEnd);
page.keys.addEventListener("focus", () => page.canvas.classList.add("focused"));
page.keys.addEventListener("blur", () => page.canvas.classList.remove("focused"));
function focusKeys() {
  page.keys.focus({ preventScroll: true });
}

// The status line: a message, for `ms` or until the next one.
function say(text, ms) {
  const s = document.getElementById("status");
  s.textContent = text;
  clearTimeout(page.statusTimer);
  if (ms) page.statusTimer = setTimeout(() => (s.textContent = ""), ms);
}

// Pointer: page pixels to screen pixels; DOM buttons to the mouse driver's.
const BUTTONS = { 0: 0, 1: 2, 2: 1 };
function point(e) {
  const r = page.canvas.getBoundingClientRect();
  const x = Math.floor(((e.clientX - r.left) * page.canvas.width) / r.width);
  const y = Math.floor(((e.clientY - r.top) * page.canvas.height) / r.height);
  if (page.mod && !page.script) page.mod._web_mouse(x, y);
  wake();
}
function button(e, down) {
  if (!(e.button in BUTTONS) || !page.mod || page.script) return;
  point(e);
  page.mod._web_button(BUTTONS[e.button], down, e.timeStamp);
  e.preventDefault();
}
page.canvas.addEventListener("pointermove", point);
page.canvas.addEventListener("pointerdown", (e) => {
  // A touch leaves the device's keyboard down; its key row has a key for it.
  if (e.pointerType !== "touch") focusKeys();
  page.canvas.setPointerCapture(e.pointerId);
  startAudio();
  button(e, 1);
});
page.canvas.addEventListener("pointerup", (e) => button(e, 0));
page.canvas.addEventListener("contextmenu", (e) => e.preventDefault());
page.canvas.addEventListener("mousedown", (e) => e.preventDefault());  // the field keeps focus

// bexta's records live in IndexedDB, mounted at DATA_DIR.
function syncData(done) {
  const mod = page.mod;
  if (!mod || !mod.pcData || page.syncing) return done && done();
  page.syncing = true;
  mod.FS.syncfs(false, () => {
    page.syncing = false;
    if (done) done();
  });
}
function download(name, bytes, type) {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(new Blob([bytes], { type: type }));
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}
const RECORDS = DATA_DIR + "/-bexta.txt";
page.records = RECORDS;  // the data file bexta runs on
// An export runs in a second instance of the program, on a copy of the file;
// `convert` makes the download of what it printed.
function exportAs(format, name, type, convert = (text) => text) {
  const mod = page.mod;
  let bytes;
  try {
    bytes = mod.FS.readFile(page.records);
  } catch (e) {
    return;
  }
  const lines = [];
  page.factory({
    arguments: ["--export=" + format, "/records.txt"],
    preRun: [(m) => m.FS.writeFile("/records.txt", bytes)],
    print: (l) => lines.push(l),
    printErr: (l) => console.warn(l),
    postRun: [
      async () => {
        try {
          download(name, await convert(lines.join("\n") + "\n"), type);
        } catch (e) {
          say(name + ": " + e.message);
        }
      },
    ],
  });
}
function offerFiles(mod) {
  document.getElementById("files").hidden = false;
  document.getElementById("download").onclick = () => {
    try {
      download("-bexta.txt", mod.FS.readFile(page.records), "application/octet-stream");
    } catch (e) {}
  };
  document.getElementById("csv").onclick = () => exportAs("csv", "bexta.csv", "text/csv");
  document.getElementById("vcard").onclick = () => exportAs("vcard", "bexta.vcf", "text/vcard");
  document.getElementById("upload").onchange = (e) => upload(mod, e.target);
  offerCalendar();
  setInterval(syncData, 2000);
}

// Unsaved records: the browser asks before the page is left, and a hidden
// page has bexta write them to "<file>.save", as a signal does natively. The
// file system reaches IndexedDB only later, which a closed tab may never see,
// so the .save files also go to localStorage at once, until they are synced.
const KEPT = "kel-pc.kept";
function saveFiles(m, records = page.records) {
  const base = records.slice(DATA_DIR.length + 1) + ".save";
  let names = [];
  try {
    names = m.FS.readdir(DATA_DIR).filter((n) => n.startsWith(base));
  } catch (e) {}
  return names.map((n) => DATA_DIR + "/" + n);
}
function unsaved() {
  return page.program === "bexta" && page.mod && !page.ended && !page.script && page.mod._web_unsaved();
}
function keepWork() {
  const mod = page.mod;
  if (page.program !== "bexta" || !mod || page.ended || page.script) return;
  mod._web_keep_work();
  const kept = { records: page.records, files: {} };
  for (const path of saveFiles(mod)) {
    const bytes = mod.FS.readFile(path);
    let b = "";
    for (let i = 0; i < bytes.length; i += 0x8000) b += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    kept.files[path] = btoa(b);
  }
  try {
    localStorage.setItem(KEPT, JSON.stringify(kept));
  } catch (e) {}  // too big: IndexedDB alone
  page.syncing = false;  // this sync must start, whatever the last one does
  syncData(() => localStorage.removeItem(KEPT));
}
// At start, what localStorage kept replaces the .save files IndexedDB has.
function restoreKept(m) {
  let kept;
  try {
    kept = JSON.parse(localStorage.getItem(KEPT) || "null");
  } catch (e) {}
  if (!kept || !kept.files) return;
  for (const path of saveFiles(m, kept.records)) if (!(path in kept.files)) m.FS.unlink(path);
  for (const [path, b64] of Object.entries(kept.files)) {
    const b = atob(b64);
    const bytes = new Uint8Array(b.length);
    for (let i = 0; i < b.length; ++i) bytes[i] = b.charCodeAt(i);
    m.FS.writeFile(path, bytes);
  }
  m.FS.syncfs(false, () => localStorage.removeItem(KEPT));
}
// The newest .save file, if any, is offered before bexta starts: Open runs
// bexta on it, Discard deletes it (and the next one is offered).
function offerSaved(m, args, start) {
  const files = saveFiles(m).sort((a, b) => m.FS.stat(b).mtime - m.FS.stat(a).mtime);
  if (!files.length) return start();
  const path = files[0];
  const box = document.getElementById("offer");
  document.getElementById("offer-file").textContent = path.slice(DATA_DIR.length + 1);
  box.hidden = false;
  const done = () => {
    box.hidden = true;
    document.getElementById("offer-open").onclick = document.getElementById("offer-discard").onclick = null;
  };
  document.getElementById("offer-open").onclick = () => {
    done();
    page.records = path;
    args.push("--", path.slice(DATA_DIR.length + 1));
    start();
  };
  document.getElementById("offer-discard").onclick = () => {
    done();
    m.FS.unlink(path);
    m.FS.syncfs(false, () => offerSaved(m, args, start));
  };
  document.getElementById("offer-open").focus();
}
window.addEventListener("beforeunload", (e) => {
  if (!unsaved()) return;
  e.preventDefault();
  e.returnValue = "";
});
document.addEventListener("visibilitychange", () => {
  if (document.visibilityState === "hidden") keepWork();
});
window.addEventListener("pagehide", keepWork);

// Upload: bexta's own data file replaces the records; CSV, vCard or JSON is
// added to them by `--import=auto` in a second instance, and the status line
// says what its summary said.
const SUMMARY = "kel-pc.summary";
async function upload(mod, input) {
  const f = input.files[0];
  input.value = "";
  if (!f) return;
  const bytes = new Uint8Array(await f.arrayBuffer());
  const own = bytes[0] === 0x48 && !/\.(csv|vcf|vcard|json)$/i.test(f.name);  // "H"
  if (own) {
    mod.FS.writeFile(page.records, bytes);
    sessionStorage.setItem(SUMMARY, f.name + ": loaded as bexta's records.");
    return syncData(() => location.reload());
  }
  let records;
  try {
    records = mod.FS.readFile(page.records);
  } catch (e) {}
  const inputName = "/" + f.name.replace(/[\\/]/g, "_");
  const said = [];
  let importer = null;
  let status = 0;
  page.factory({
    arguments: ["--import=auto", "--", inputName, "/records.txt"],
    preRun: [
      (m) => {
        importer = m;
        m.FS.writeFile(inputName, bytes);
        if (records) m.FS.writeFile("/records.txt", records);
      },
    ],
    print: (l) => said.push(l),
    printErr: (l) => said.push(l),
    quit: (code, e) => {
      status = code;
      throw e;
    },
    postRun: [
      () => {
        const text = said
          .map((l) => l.trim().replace(/^bexta: /, "").replace(" to /records.txt", "").replace(inputName + ": ", ""))
          .join("; ");
        const summary = f.name + ": " + (text || "status " + status);
        if (status !== 0) return say(summary);
        mod.FS.writeFile(page.records, importer.FS.readFile("/records.txt"));
        sessionStorage.setItem(SUMMARY, summary);
        syncData(() => location.reload());
      },
    ],
  });
}
function sayLastSummary() {
  const summary = sessionStorage.getItem(SUMMARY);
  if (!summary) return;
  sessionStorage.removeItem(SUMMARY);
  say(summary, 10000);
}

// The iCalendar download, where the program has `--export=jcal`, as its help
// says: the calendar in JSON, which ical.js, loaded then, writes as iCalendar.
async function icalendar(jcal) {
  const ICAL = (await import("./ical.js")).default;
  return new ICAL.Component(JSON.parse(jcal)).toString() + "\r\n";
}
function offerCalendar() {
  const help = [];
  page.factory({
    arguments: ["--help"],
    print: (l) => help.push(l),
    printErr: () => {},
    postRun: [
      () => {
        if (!/--export=[^\n]*\bjcal\b/.test(help.join("\n"))) return;
        const b = document.getElementById("ics");
        b.hidden = false;
        b.onclick = () => exportAs("jcal", "bexta.ics", "text/calendar", icalendar);
      },
    ],
  });
}

// The text screen as UTF-8, off-screen, for a screen reader: a live region
// whose changed rows are announced. "Copy text" and Ctrl+Shift+C put it on
// the clipboard.
// Shades and box lines are left out of what is read; a row that keeps
// changing (a moving banner) is hidden from the reader until it stands still.
const reader = { rows: [], text: "", timer: 0, changes: [] };
const BUSY_MS = 2000;
const BUSY_CHANGES = 8;  // in BUSY_MS
function showText(text) {
  document.getElementById("copy").hidden = !text;
  reader.text = text;
  if (!reader.timer) reader.timer = setTimeout(readRows, 100);
}
function readRows() {
  reader.timer = 0;
  const region = document.getElementById("screen-text");
  const now = performance.now();
  const rows = reader.text
    .split("\n")
    .slice(0, 25)
    .map((r) => r.replace(/[\u2500-\u259f]/g, " ").replace(/\s+/g, " ").trim());
  while (region.children.length < rows.length) region.appendChild(document.createElement("div"));
  rows.forEach((r, i) => {
    const div = region.children[i];
    const times = (reader.changes[i] || []).filter((t) => now - t < BUSY_MS);
    if (reader.rows[i] !== r) {
      times.push(now);
      div.textContent = r;
    }
    reader.changes[i] = times;
    div.hidden = times.length > BUSY_CHANGES;
  });
  reader.rows = rows;
  if (reader.changes.some((t) => t.length > BUSY_CHANGES)) reader.timer = setTimeout(readRows, BUSY_MS);
}
function screenText() {
  return reader.text.split("\n").map((r) => r.trimEnd()).join("\n").replace(/\n+$/, "\n");
}
async function copyText() {
  if (!reader.text) return say("The screen holds no text.", 2000);
  try {
    await navigator.clipboard.writeText(screenText());
    say("The text screen is on the clipboard.", 2000);
  } catch (e) {
    say("The clipboard refused the text.", 2000);
  }
}
document.getElementById("copy").onclick = copyText;

// On a touch screen, a row of the keys a phone lacks, and one that brings up
// its keyboard for text.
function touchKeys() {
  const row = document.getElementById("touch");
  if (page.script || !(navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches)) return false;
  row.hidden = false;
  fit();
  for (const b of row.querySelectorAll("button")) {
    b.addEventListener("pointerdown", (e) => e.preventDefault());  // the field keeps focus
    b.addEventListener("click", () => {
      startAudio();
      if (b.dataset.code) sendKey(b.dataset.code, b.dataset.key, false, false, false);
      else if (document.activeElement === page.keys) page.keys.blur();
      else focusKeys();
    });
  }
  return true;
}

// The files a script writes, by its dump commands.
function scriptOutputs(text) {
  const out = [];
  for (const line of text.split("\n")) {
    const w = line.trim().split(/\s+/);
    if (["shot", "dump", "text", "palette", "frame"].includes(w[0]) && w[1]) out.push(w[1]);
  }
  return out;
}
async function sendResults(mod, status) {
  for (const name of scriptOutputs(page.scriptText)) {
    let bytes;
    try {
      bytes = mod.FS.readFile(name);
    } catch (e) {
      continue;
    }
    await fetch("/result/" + encodeURIComponent(name), { method: "POST", body: bytes });
  }
  await fetch("/result/.status", { method: "POST", body: String(status) });
}

// bexta's "Modern" box, kept in the browser's storage: bexta starts with --modern. A
// change counts from the next start. ?modern=1 or 0 clicks it to that state first.
const MODERN_KEY = "bexta.modern";
function modernBox() {
  const box = document.getElementById("modern");
  box.checked = localStorage.getItem(MODERN_KEY) === "1";
  box.onchange = () => {
    localStorage.setItem(MODERN_KEY, box.checked ? "1" : "0");
    if (!page.mod) return;
    const s = document.getElementById("status");
    s.textContent = "Modern mode " + (box.checked ? "on" : "off") + " from bexta's next start.";
    clearTimeout(page.statusTimer);
    page.statusTimer = setTimeout(() => (s.textContent = ""), 3000);
  };
  const wanted = page.params.get("modern");
  if (wanted !== null && box.checked !== (wanted === "1")) box.click();
  return box.checked;
}

async function pcStart(factory) {
  page.factory = factory;
  const args = ["--host=web"];
  if (page.program === "bexta" && modernBox()) args.push("--modern");
  const files = {};
  // veko's splash picture comes beside the page, not from the program's
  // file; it is fetched while the program loads.
  const splash =
    page.program === "veko"
      ? fetch("veko-splash.img")
          .then((r) => (r.ok ? r.arrayBuffer() : null))
          .catch(() => null)
      : null;
  if (page.script) {
    page.scriptText = await (await fetch(page.script)).text();
    files["/script.txt"] = page.scriptText;
    args.push("--script=/script.txt");
  }
  const t0 = performance.now();
  page.mod = await factory({
    arguments: args,
    canvas: page.canvas,
    print: (l) => console.log(l),
    printErr: (l) => console.warn(l),
    preRun: [
      (m) => {
        hooks(m);
        for (const [path, bytes] of Object.entries(files)) m.FS.writeFile(path, bytes);
        if (splash) {
          m.addRunDependency("splash");
          splash.then((b) => {
            if (b) {
              m.FS.writeFile("/veko-splash.img", new Uint8Array(b));
              args.push("/veko-splash.img");
            }
            m.removeRunDependency("splash");
          });
        }
        if (page.program !== "bexta") return;
        m.pcData = true;
        m.FS.mkdir(DATA_DIR);
        m.FS.mount(m.IDBFS, {}, DATA_DIR);
        m.FS.chdir(DATA_DIR);
        m.addRunDependency("records");
        m.FS.syncfs(true, () => {
          if (page.params.get("fresh")) {
            try {
              m.FS.unlink(RECORDS);
            } catch (e) {}
          }
          if (page.script) return m.removeRunDependency("records");
          restoreKept(m);
          offerSaved(m, args, () => m.removeRunDependency("records"));
        });
      },
    ],
  });
  page.startedMs = performance.now() - t0;
  if (page.program === "bexta" && !page.script) offerFiles(page.mod);
  sayLastSummary();
  if (!touchKeys()) focusKeys();
  fit();
}
