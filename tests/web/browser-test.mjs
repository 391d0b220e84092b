// The browser build in headless Chromium, as a phone would run it: the page loads with its
// download bar, a touch through the title reaches stage 1, the bot plays it for 30 seconds, and
// after a reload the launch count and the unlocked stage are still there (IndexedDB); held
// upright, the phone shows the game turned to fill the screen and takes touches on it.
//
//   node tests/web/browser-test.mjs build-web [--shots DIR]
//
// Screenshots of the title, the stage select and play, in a phone-sized landscape viewport and
// upright (the game turned), go to DIR (default build-web/shots). Prints the frame rate it saw,
// the game's own frame timings (--profile) and "N passed, N failed".
import { createServer } from "node:http";
import { createReadStream, existsSync, mkdirSync, statSync } from "node:fs";
import { extname, join, resolve } from "node:path";
import { chromium } from "playwright-core";

const root = resolve(process.argv[2] || "build-web");
const shotsArg = process.argv.indexOf("--shots");
const shots = resolve(shotsArg > 0 ? process.argv[shotsArg + 1] : join(root, "shots"));
mkdirSync(shots, { recursive: true });
if (!existsSync(join(root, "murkwell.html"))) {
  console.error(`browser-test: no ${join(root, "murkwell.html")}: run ./web.sh first`);
  process.exit(2);
}

// --- a static server on the loopback, stopped at the end ------------------------------------
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".png": "image/png" };
const server = createServer((req, res) => {
  const path = join(root, decodeURIComponent(new URL(req.url, "http://x").pathname));
  if (!path.startsWith(root) || !existsSync(path) || !statSync(path).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[extname(path)] || "application/octet-stream" });
  createReadStream(path).pipe(res);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}/murkwell.html`;

// --- checks ----------------------------------------------------------------------------------
let passed = 0, failed = 0;
function check(ok, what, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
}

const deadline = (ms) => Date.now() + ms;
async function until(page, fn, arg, ms, what) {
  const end = deadline(ms);
  for (;;) {
    const value = await page.evaluate(fn, arg).catch(() => undefined);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${ms / 1000} s waiting for ${what}`);
    await page.waitForTimeout(100);
  }
}
const scene = (page) => page.evaluate(() => Module.ccall("murkwell_web_scene", "string", [], []));
const setting = (page, key) =>
  page.evaluate((k) => Module.ccall("murkwell_web_setting", "string", ["string"], [k]), key);
const started = (page) => until(page, () => typeof Module !== "undefined" && Module.calledRun &&
  document.getElementById("loading").style.display === "none", null, 60000, "the game to start");
const inScene = (page, pattern, ms) =>
  until(page, (p) => new RegExp(p).test(Module.ccall("murkwell_web_scene", "string", [], [])), pattern, ms,
        `a scene matching /${pattern}/`);
// The page's writes to IndexedDB, done and none under way.
const savesWritten = (page, atLeast) => until(page, (n) => (Module.murkwellSavesWritten || 0) >= n &&
  !Module.murkwellSyncing, atLeast, 10000, "the saves to reach IndexedDB");

// A tap at a fraction of the viewport, as a finger does it: down, held for a few frames, up.
async function tap(page, fx, fy) {
  const v = page.viewportSize();
  const point = { x: Math.round(fx * v.width), y: Math.round(fy * v.height) };
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
  await page.waitForTimeout(120);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

// Frames per second over `ms` of the page's display callback.
const measureFps = (page, ms) => page.evaluate((ms) => new Promise((done) => {
  const times = [];
  function frame(t) {
    times.push(t);
    if (t - times[0] < ms) requestAnimationFrame(frame);
    else {
      const gaps = times.slice(1).map((x, i) => x - times[i]).sort((a, b) => a - b);
      done({ fps: (times.length - 1) * 1000 / (t - times[0]), medianMs: gaps[gaps.length >> 1],
             worstMs: gaps[gaps.length - 1] });
    }
  }
  requestAnimationFrame(frame);
}), ms);

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--ignore-gpu-blocklist"],
});
const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 1 };
const landscape = { width: 844, height: 390 }, portrait = { width: 390, height: 844 };
const context = await browser.newContext({ ...phone, viewport: landscape });
const page = await context.newPage();
const errors = [];
page.on("pageerror", (e) => errors.push(String(e)));
page.on("console", (m) => { if (/murkwell: |Aborted|exception/i.test(m.text())) errors.push(m.text()); });

let fps = null, profile = null;
try {
  // 1. The first launch: the download bar, then the title.
  await page.goto(base);
  const bar = await page.evaluate(() => document.getElementById("fill").style.width);
  await started(page);
  check(/%$/.test(bar), "the loading bar shows the download", bar);
  await inScene(page, "^Title", 30000);
  check(true, "the title comes up", await scene(page));
  await page.waitForTimeout(1500);
  await page.screenshot({ path: join(shots, "title-landscape.png") });
  check((await setting(page, "Key_Open_Game_Count")) === "1", "the first launch is counted",
        await setting(page, "Key_Open_Game_Count"));

  // 2. Sound waits for the first touch; a touch on "Play" goes on to the stage select.
  await tap(page, 0.395, 0.565);
  const audio = await until(page, () => Module.SDL2 && Module.SDL2.audioContext &&
    Module.SDL2.audioContext.state, null, 5000, "the audio context").catch(() => "none");
  check(audio === "running", "sound starts on the first touch", audio);
  await inScene(page, "^Select", 20000);
  check(true, "a touch on the title opens the stage select", await scene(page));
  await page.waitForTimeout(1500);
  // Stage 1, then the popup's play button.
  await tap(page, 0.16, 0.37);
  await page.waitForTimeout(1200);
  await tap(page, 0.5, 0.72);
  await inScene(page, "^Game", 20000);
  check(true, "the stage select's touches start stage 1", await scene(page));
  await page.waitForTimeout(4000);
  await page.screenshot({ path: join(shots, "play-landscape.png") });
  fps = await measureFps(page, 5000);
  check(fps.fps > 20, "stage 1 plays at a playable frame rate", `${fps.fps.toFixed(1)} fps`);

  // 3. A reload with the bot: from the title into stage 1, 30 seconds of play.
  await page.goto(`${base}?args=--autoplay`);
  await started(page);
  check((await setting(page, "Key_Open_Game_Count")) === "2", "the launch count survives a reload",
        await setting(page, "Key_Open_Game_Count"));
  await inScene(page, "^Game", 60000);
  const playStart = Date.now();
  await page.waitForTimeout(30000);
  check(Date.now() - playStart >= 30000, "the bot played 30 seconds", await scene(page));
  // The clear may come a little after the 30 seconds: up to a minute more.
  await until(page, () => Number(Module.ccall("murkwell_web_setting", "string", ["string"], ["Unlocked_Stage"])) >= 2,
              null, 60000, "the bot's clear").catch(() => {});
  await page.screenshot({ path: join(shots, "bot-landscape.png") });
  const unlocked = await setting(page, "Unlocked_Stage");
  check(Number(unlocked) >= 2, "the bot's clear unlocks stage 2", `Unlocked_Stage=${unlocked}`);
  await savesWritten(page, 1);

  // 4. Another reload: the count and the unlocked stage are read back from IndexedDB.
  await page.goto(base);
  await started(page);
  check((await setting(page, "Key_Open_Game_Count")) === "3", "the launch count survives the second reload",
        await setting(page, "Key_Open_Game_Count"));
  check(Number(await setting(page, "Unlocked_Stage")) >= 2, "the unlocked stage survives a reload",
        `Unlocked_Stage=${await setting(page, "Unlocked_Stage")}`);

  // 4b. The title's Ranking button: the page's own message box says there is no leaderboard in
  // a browser, over the title, and its OK closes it.
  await inScene(page, "^Title", 30000);
  await page.waitForTimeout(1000);
  await tap(page, 0.438, 0.838);
  const box = await until(page, () => {
    const n = document.getElementById("notice");
    return !n.hidden && `${document.getElementById("noticeTitle").textContent}: ${document.getElementById("noticeText").textContent}`;
  }, null, 10000, "the leaderboard notice");
  check(/^Leaderboard: .*browser version/.test(box), "the Ranking button shows the page's notice", box);
  await page.screenshot({ path: join(shots, "notice-landscape.png") });
  await page.click("#noticeActions button");
  check(await page.evaluate(() => document.getElementById("notice").hidden), "its OK closes the notice");
  // A shared picture gets a link that saves it under its name.
  const link = await page.evaluate(() => {
    Module.murkwellNotice("Screenshot", "My fish", new Uint8Array([137, 80, 78, 71]), "shot.png");
    const a = document.querySelector("#noticeActions a");
    return a ? `${a.download} ${a.href.startsWith("blob:")}` : "";
  });
  check(link === "shot.png true", "a shared screenshot is offered to save", link);
  await page.click("#noticeActions button:last-child");

  // 5. The game's own timing of its frames: the bot plays stage 1 for 20 seconds with --profile,
  // the game ends by itself and prints its figures (a JSON line) as on the desktop.
  const lines = [];
  const keep = (m) => lines.push(m.text());
  page.on("console", keep);
  await page.goto(`${base}?args=--stage%201%20--autoplay%20--seconds%2020%20--profile`);
  await started(page);
  const ended = await until(page, () => Module.murkwellEndedWith !== undefined && String(Module.murkwellEndedWith),
                            null, 90000, "the profiled run to end");
  page.off("console", keep);
  const line = lines.find((l) => l.startsWith('{"profile":'));
  profile = line ? JSON.parse(line).profile : null;
  check(ended === "0" && profile && profile.frames > 300, "a profiled run ends by itself with its frame figures",
        profile ? `${profile.frames} frames, status ${ended}` : `status ${ended}, no profile line`);

  // 6. The same page on a phone held upright: the landscape game turned a quarter fills the
  // screen, a touch lands where the turned button is drawn, and turning the phone undoes it.
  const upright = await browser.newContext({ ...phone, viewport: portrait });
  const p2 = await upright.newPage();
  p2.on("pageerror", (e) => errors.push(String(e)));
  const canvasShape = () => p2.evaluate(() => {
    const box = Element.prototype.getBoundingClientRect.call(Module.canvas);
    return { buffer: `${Module.canvas.width}x${Module.canvas.height}`,
             box: `${Math.round(box.left)},${Math.round(box.top)} ${Math.round(box.width)}x${Math.round(box.height)}` };
  });
  await p2.goto(`${base}?args=--stage%201`);
  await started(p2);
  await inScene(p2, "^Game", 30000);
  await p2.waitForTimeout(4000);
  await p2.screenshot({ path: join(shots, "play-portrait.png") });
  let shape = await canvasShape();
  check(shape.buffer === "844x390" && shape.box === "0,0 390x844",
        "held upright, the landscape game fills the screen turned", `${shape.buffer} in ${shape.box}`);
  await p2.goto(base);
  await started(p2);
  await inScene(p2, "^Title", 30000);
  await p2.waitForTimeout(1500);
  await p2.screenshot({ path: join(shots, "title-portrait.png") });
  // "Play" at (0.395, 0.565) of the game is at (1 - 0.565, 0.395) of the upright screen.
  await tap(p2, 1 - 0.565, 0.395);
  await inScene(p2, "^Select", 20000);
  check(true, "a touch on the turned title's Play opens the stage select", await scene(p2));
  await p2.waitForTimeout(1500);
  await p2.screenshot({ path: join(shots, "select-portrait.png") });
  await p2.setViewportSize(landscape);
  await p2.waitForTimeout(500);
  shape = await canvasShape();
  check(shape.buffer === "844x390" && shape.box === "0,0 844x390", "turned sideways, the game stands upright again",
        `${shape.buffer} in ${shape.box}`);
  // And the touches are the plain ones again: stage 1 on the stage select, its play button.
  await tap(p2, 0.16, 0.37);
  await p2.waitForTimeout(1200);
  await tap(p2, 0.5, 0.72);
  await inScene(p2, "^Game", 20000);
  check(true, "after the turn, the stage select's touches start stage 1", await scene(p2));
  await upright.close();
} catch (e) {
  check(false, "the run went through", e.message);
  await page.screenshot({ path: join(shots, "failed.png") }).catch(() => {});
}
check(errors.length === 0, "no errors on the page", errors.slice(0, 3).join(" | "));
await browser.close();
server.close();
if (fps) console.log(`frame rate in stage 1: ${fps.fps.toFixed(1)} fps, median frame ${fps.medianMs.toFixed(1)} ms, ` +
                     `worst ${fps.worstMs.toFixed(1)} ms`);
if (profile) console.log(`the game's own work per frame in stage 1 (--profile, ms): median ${profile.frame.p50.toFixed(2)}, ` +
                         `99th percentile ${profile.frame.p99.toFixed(2)}, worst ${profile.frame.max.toFixed(2)} ` +
                         `(median logic ${profile.logic.p50.toFixed(2)}, draw ${profile.draw.p50.toFixed(2)}, present ` +
                         `${profile.present.p50.toFixed(2)}; a frame at 60 fps is ${(1000 / 60).toFixed(1)} ms)`);
console.log(`screenshots in ${shots}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
