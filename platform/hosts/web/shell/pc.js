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
page.ctx = page.canvas.getContext("2d");
page.script = page.params.get("script");

function fit() {
  const c = page.canvas;
  const full = document.fullscreenElement === c;
  const w = full ? screen.width : window.innerWidth - 16;
  const h = full ? screen.height : window.innerHeight - 48;
  const scale = Math.max(1, Math.floor(Math.min(w / c.width, h / c.height)));
  c.style.width = c.width * scale + "px";
  c.style.height = c.height * scale + "px";
}
window.addEventListener("resize", fit);
document.addEventListener("fullscreenchange", fit);
document.getElementById("fullscreen").onclick = () => page.canvas.requestFullscreen();

// Speaker: one square wave that runs for ever, so a change of frequency keeps
// its phase; silence is a gain of 0. The browser allows sound only after a
// gesture, so the context starts with the first key or click.
const speaker = { ctx: null, osc: null, gain: null, hz: 0, on: false, since: 0 };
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
}
function setSpeaker(hz) {
  speaker.hz = hz;
  if (!speaker.ctx) return;
  const t = speaker.ctx.currentTime;
  const g = speaker.gain.gain;
  if (hz > 0) {
    g.cancelScheduledValues(t);
    speaker.osc.frequency.setValueAtTime(hz, t);
    if (!speaker.on) speaker.since = t;
    g.setValueAtTime(0.1, t);
    speaker.on = true;
  } else if (speaker.on) {
    // A tone turned off at once still sounds for MIN_TONE_S.
    g.setValueAtTime(0, Math.max(t, speaker.since + MIN_TONE_S));
    speaker.on = false;
  }
}

// Hooks the program calls.
function hooks(mod) {
  // The w x h screen's bytes; only the part at x, y, aw x ah changed.
  mod.pcPresent = (rgba, w, h, x, y, aw, ah) => {
    if (!page.firstFrameMs) page.firstFrameMs = performance.now();
    const c = page.canvas;
    if (c.width !== w || c.height !== h) {
      c.width = w;
      c.height = h;
      fit();
    }
    const image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, w * h * 4), w, h);
    page.ctx.putImageData(image, 0, 0, x, y, aw, ah);
  };
  mod.pcReadCanvas = (w, h) => page.ctx.getImageData(0, 0, w, h).data;
  mod.pcSpeaker = setSpeaker;
  mod.pcFinished = (status) => {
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

// Keys go to the program only while the canvas has focus.
function withString(mod, s, f) {
  const p = mod.allocateUTF8(s);
  try {
    return f(p);
  } finally {
    mod._free(p);
  }
}
function input(e) {
  const mod = page.mod;
  startAudio();
  if (!mod || page.script) return;
  let used = true;
  if ([...e.key].length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) {
    typed(e.key);
  } else {
    used = withString(mod, e.code, (c) =>
      withString(mod, e.key, (t) => mod._web_key(c, t, e.shiftKey, e.ctrlKey, e.altKey)));
  }
  if (used) e.preventDefault();
}
// A character without a TCVN3 form is dropped; the page says so for a moment.
function typed(text) {
  if (withString(page.mod, text, (p) => page.mod._web_text(p)) === 0) return;
  const s = document.getElementById("status");
  s.textContent = "A typed character has no TCVN3 form and was dropped.";
  clearTimeout(page.statusTimer);
  page.statusTimer = setTimeout(() => (s.textContent = ""), 1500);
}
page.canvas.addEventListener("keydown", input);
document.addEventListener("paste", (e) => {
  if (document.activeElement !== page.canvas || !page.mod || page.script) return;
  typed(e.clipboardData.getData("text"));
  e.preventDefault();
});

// Pointer: page pixels to screen pixels; DOM buttons to the mouse driver's.
const BUTTONS = { 0: 0, 1: 2, 2: 1 };
function point(e) {
  const r = page.canvas.getBoundingClientRect();
  const x = Math.floor(((e.clientX - r.left) * page.canvas.width) / r.width);
  const y = Math.floor(((e.clientY - r.top) * page.canvas.height) / r.height);
  if (page.mod && !page.script) page.mod._web_mouse(x, y);
}
function button(e, down) {
  if (!(e.button in BUTTONS) || !page.mod || page.script) return;
  point(e);
  page.mod._web_button(BUTTONS[e.button], down, e.timeStamp);
  e.preventDefault();
}
page.canvas.addEventListener("pointermove", point);
page.canvas.addEventListener("pointerdown", (e) => {
  page.canvas.focus();
  page.canvas.setPointerCapture(e.pointerId);
  startAudio();
  button(e, 1);
});
page.canvas.addEventListener("pointerup", (e) => button(e, 0));
page.canvas.addEventListener("contextmenu", (e) => e.preventDefault());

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
// An export runs in a second instance of the program, on a copy of the file.
function exportAs(format, name, type) {
  const mod = page.mod;
  let bytes;
  try {
    bytes = mod.FS.readFile(RECORDS);
  } catch (e) {
    return;
  }
  const lines = [];
  page.factory({
    arguments: ["--export=" + format, "/records.txt"],
    preRun: [(m) => m.FS.writeFile("/records.txt", bytes)],
    print: (l) => lines.push(l),
    printErr: (l) => console.warn(l),
    postRun: [() => download(name, lines.join("\n") + "\n", type)],
  });
}
function offerFiles(mod) {
  document.getElementById("files").hidden = false;
  document.getElementById("download").onclick = () => {
    try {
      download("-bexta.txt", mod.FS.readFile(RECORDS), "application/octet-stream");
    } catch (e) {}
  };
  document.getElementById("csv").onclick = () => exportAs("csv", "bexta.csv", "text/csv");
  document.getElementById("vcard").onclick = () => exportAs("vcard", "bexta.vcf", "text/vcard");
  document.getElementById("upload").onchange = async (e) => {
    const f = e.target.files[0];
    if (!f) return;
    mod.FS.writeFile(RECORDS, new Uint8Array(await f.arrayBuffer()));
    syncData(() => location.reload());
  };
  setInterval(syncData, 2000);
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
  if (page.program === "veko") {
    // The splash picture comes beside the page, not from the program's file.
    const r = await fetch("veko-splash.img");
    if (r.ok) files["/veko-splash.img"] = new Uint8Array(await r.arrayBuffer());
  }
  if (page.script) {
    page.scriptText = await (await fetch(page.script)).text();
    files["/script.txt"] = page.scriptText;
    args.push("--script=/script.txt");
  }
  if (page.program === "veko" && files["/veko-splash.img"]) args.push("/veko-splash.img");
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
          m.removeRunDependency("records");
        });
      },
    ],
  });
  page.startedMs = performance.now() - t0;
  if (page.program === "bexta" && !page.script) offerFiles(page.mod);
  page.canvas.focus();
  fit();
}
