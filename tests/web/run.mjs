// The browser build's tests, in headless Chromium at a phone's size with touch.
//   node tests/web/run.mjs [--page DIR] [--desktop PROGRAM] [--only NAME] [--shots DIR]
// DIR defaults to build/web (what ./dev web builds), PROGRAM (the desktop build that
// replays the page's recording) to build/dev/pumpwick. Exits non-zero when a test fails or a
// page logs an error. --shots also saves the pictures a player would see at phone size
// (and in a landscape phone and a desktop window) into that folder.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import {
  decodePng,
  option,
  Finger,
  frames,
  HOOK,
  launchChromium,
  openGame,
  PHONE,
  play,
  run,
  serve,
  state,
  TouchScreen,
  waitForFirstFrame,
} from "./browser.mjs";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const PAGE_DIR = path.resolve(option("--page", path.join(ROOT, "build/web")));
const DESKTOP = path.resolve(option("--desktop", path.join(ROOT, "build/dev/pumpwick")));
const ONLY = option("--only", "");
const SHOTS = option("--shots", "");

// Where a drag starts: the lower middle of the screen, on the joystick's area, as in the
// desktop client's tests.
const STEER = { x: 206, y: 630 };

class Failure extends Error {}
function expect(condition, message) {
  if (!condition) throw new Failure(message);
}

async function shot(page, name) {
  if (!SHOTS) return;
  fs.mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, `${name}.png`) });
}

// The colour of the screenshot's pixel under a point in CSS pixels.
function colourAt(picture, x, y) {
  const scale = picture.width / PHONE.viewport.width;
  const at = (Math.round(y * scale) * picture.width + Math.round(x * scale)) * picture.channels;
  return [picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2]];
}

// The saved record as the game wrote it, parsed; null when there is none.
const savedRecord = (page) =>
  page.evaluate(() => JSON.parse(localStorage.getItem("pumpwick.save") || "null"));

const tests = [
  {
    name: "the page loads and draws a frame of many colours",
    async run({ context, server }) {
      const page = await openGame(context, server.url);
      await play(page, 1);
      const picture = decodePng(await page.screenshot());
      const colours = new Set();
      for (let i = 0; i < picture.pixels.length; i += picture.channels * 97) {
        colours.add((picture.pixels[i] << 16) | (picture.pixels[i + 1] << 8) | picture.pixels[i + 2]);
      }
      expect(colours.size > 30, `only ${colours.size} colours: a blank frame?`);
      await shot(page, "start");
      await play(page, 4);
      await shot(page, "tutorial");
      return page;
    },
  },
  {
    name:
      "the 3D view is drawn with no more than 540 × 960's pixels, " +
      "under an interface with every device pixel",
    async run({ context, server }) {
      const page = await openGame(context, server.url);
      await play(page, 0.5);
      const sizes = await page.evaluate(() =>
        ["scene", "canvas"].map((id) => {
          const canvas = document.getElementById(id);
          return canvas && { width: canvas.width, height: canvas.height };
        }),
      );
      const [scene, ui] = sizes;
      expect(scene, "no canvas of its own for the 3D view");
      const device = PHONE.viewport.width * PHONE.deviceScaleFactor;
      const across = `${ui.width} pixels across, not ${device}`;
      expect(Math.abs(ui.width - device) <= 1, `the interface has ${across}`);
      const shape = `the 3D view is ${scene.width} × ${scene.height}, the screen ${ui.width} × ${ui.height}`;
      expect(scene.width * scene.height <= 540 * 960, shape);
      const aspect = scene.width / scene.height / (ui.width / ui.height);
      expect(Math.abs(aspect - 1) < 0.01, shape);
      return page;
    },
  },
  {
    name: "a touch drag walks the avatar the way it was dragged and lifting the finger stops it",
    async run({ context, server }) {
      const page = await openGame(context, server.url);
      await play(page, 0.5);
      const start = (await state(page)).avatar;
      const finger = await Finger.on(page, 1);
      await finger.down(STEER.x, STEER.y);
      for (let step = 1; step <= 4; step++) await finger.move(STEER.x + step * 20, STEER.y);
      await play(page, 1);
      const walked = (await state(page)).avatar;
      await finger.up();
      await play(page, 0.5);
      const stopped = (await state(page)).avatar;
      await play(page, 0.5);
      const still = (await state(page)).avatar;
      expect(walked[0] - start[0] > 2, `walked ${walked[0] - start[0]} east; screen right is east`);
      expect(Math.abs(walked[2] - start[2]) < 0.3, `drifted ${walked[2] - start[2]} north or south`);
      expect(Math.abs(still[0] - stopped[0]) < 1e-3, "still walking after the finger lifted");
      return page;
    },
  },
  {
    name: "a tap on an upgrade panel's button buys the level, as a click does on the desktop",
    async run({ context, server }) {
      const page = await openGame(context, server.url + "?fullGym=1&watchAds=1");
      const setUp = await run(page, HOOK.setUpUpgradePad);
      expect(setUp.ok, `no pad to set up: ${setUp.why}`);
      await play(page, 0.2);
      const finger = await Finger.on(page, 1);
      await finger.down(STEER.x, STEER.y);
      // The joystick's full reach, held until the avatar stands on the pad: a slow renderer's
      // long frames would carry it past in a fixed time.
      await finger.move(STEER.x + 120, STEER.y);
      await page.waitForFunction(
        () => {
          const s = window.pumpwick.state();
          return s.avatar[0] >= s.upgradePad.at[0] - 0.3;
        },
        null,
        { timeout: 20000, polling: "raf" },
      );
      await finger.up();
      await page.waitForFunction(() => window.pumpwick.state().upgradePad?.button, null, {
        timeout: 60000,
        polling: 100,
      });
      await play(page, 0.5);
      const before = await state(page);
      await shot(page, "panel");
      const button = before.upgradePad.button;
      const tap = await Finger.on(page, 2);
      await tap.down(button.x + button.w / 2, button.y + button.h / 2);
      await frames(page, 1);
      await tap.up();
      await frames(page, 3);
      const after = await state(page);
      expect(after.upgradePad.speed === 1, `speed level ${after.upgradePad.speed} after one tap`);
      expect(after.money < before.money, "the level was not paid for");
      await shot(page, "full-gym");
      await run(page, HOOK.showInterstitial);
      await page.waitForFunction(() => window.pumpwick.state().adShowing, null, { timeout: 10000 });
      await frames(page, 1);
      await shot(page, "ad-card");
      return page;
    },
  },
  {
    name: "a second finger switches the sound off while the first steers, and it stays off after a reload",
    async run({ context, server }) {
      const page = await openGame(context, server.url);
      await play(page, 0.5);
      const before = await state(page);
      const sound = before.buttons.find((button) => button.name === "Sound button");
      expect(sound, `no sound switch on screen: ${JSON.stringify(before.buttons)}`);
      expect(before.volume === 1, `the sound starts at volume ${before.volume}`);
      const screen = await TouchScreen.of(page);
      await screen.down(1, STEER.x, STEER.y);
      await screen.move(1, STEER.x + 80, STEER.y);
      await play(page, 0.3);
      await screen.down(2, sound.x + sound.w / 2, sound.y + sound.h / 2);
      await frames(page, 1);
      await screen.up(2);
      await play(page, 0.5);
      const steered = await state(page);
      await screen.up(1);
      expect(steered.volume === 0, "the switch did not turn the sound off");
      expect(steered.avatar[0] - before.avatar[0] > 1, "the first finger stopped steering");
      await frames(page, 2);
      expect((await savedRecord(page)).prefs.voice?.[1] === 0, "the switch was not saved");
      await page.reload();
      await waitForFirstFrame(page);
      await frames(page, 2);
      expect((await state(page)).volume === 0, "the sound is back on after the reload");
      return page;
    },
  },
  {
    name: "a reload at a random moment mid-play leaves the save the last frame wrote, ten times",
    async run({ context, server }) {
      // Every write of the save, from every load of the page, told to the test's server
      // in the same task as the write: a reload cannot come between the two.
      const watch = (page) =>
        page.addInitScript(() => {
          window.pumpwickLoad = Math.random().toString(36).slice(2);
          window.pumpwickSavedAtLoad = localStorage.getItem("pumpwick.save");
          window.pumpwickSaveWatcher = (text) => {
            const request = new XMLHttpRequest();
            request.open("POST", "/written?load=" + window.pumpwickLoad, false);
            request.send(text);
          };
        });
      const page = await openGame(context, server.url, { beforeLoad: watch });
      const finger = await Finger.on(page, 1);
      for (let attempt = 0; attempt < 10; attempt++) {
        // Money in every frame, made just before the game's own steps, and a walk.
        await page.evaluate(() => {
          window.Module.preMainLoop = () => window.pumpwick.run(3);
        });
        await finger.down(STEER.x, STEER.y);
        await finger.move(STEER.x + (attempt % 2 ? 50 : -50), STEER.y - 30);
        const load = await page.evaluate(() => window.pumpwickLoad);
        await page.waitForTimeout(150 + Math.random() * 1200);
        await page.reload({ waitUntil: "commit" });
        await waitForFirstFrame(page);
        const atLoad = await page.evaluate(() => window.pumpwickSavedAtLoad);
        const last = server.written.get(load);
        expect(last, `attempt ${attempt + 1}: the page wrote no save before the reload`);
        const money = (text) => JSON.parse(text).prefs.Money?.[1];
        expect(
          atLoad === last,
          `attempt ${attempt + 1}: the save after the reload holds ${money(atLoad)} money, ` +
            `the last one written ${money(last)}`,
        );
        await finger.up();
      }
      return page;
    },
  },
  {
    name: "the ad card's close button closes it on a tap, and the game goes on",
    async run({ context, server }) {
      const page = await openGame(context, server.url + "?watchAds=1");
      await play(page, 0.5);
      await run(page, HOOK.showInterstitial);
      await page.waitForFunction(() => window.pumpwick.state().adShowing, null, { timeout: 10000 });
      await frames(page, 2);
      const shown = await state(page);
      const close = shown.adClose;
      // Where the game hears the button is where it is drawn: its grey disc, beside the X.
      const disc = colourAt(decodePng(await page.screenshot()), close.x + close.w / 2, close.y + close.h * 0.8);
      const grey = [200, 200, 206];
      expect(
        disc.every((c, i) => Math.abs(c - grey[i]) <= 12),
        `the close button is not drawn where it is hit: ${disc} under it`,
      );
      await frames(page, 2);
      expect((await state(page)).seconds === shown.seconds, "the game ran under the card");
      const finger = await Finger.on(page, 1);
      await finger.down(close.x + close.w / 2, close.y + close.h / 2);
      await frames(page, 1);
      await finger.up();
      await frames(page, 2);
      const closed = await state(page);
      expect(!closed.adShowing, "the card is still up after a tap on its close button");
      await play(page, 1);
      expect((await state(page)).seconds > closed.seconds, "the game did not go on");
      return page;
    },
  },
  {
    name: "a recording made in the page replays as identical on the desktop build",
    async run({ context, server }) {
      expect(fs.existsSync(DESKTOP), `no desktop build at ${DESKTOP} to replay with`);
      // Every write of the save, checked against localStorage in the same task.
      const watch = (page) =>
        page.addInitScript(() => {
          window.pumpwickWrites = { count: 0, lost: 0 };
          window.pumpwickSaveWatcher = (text) => {
            window.pumpwickWrites.count++;
            if (localStorage.getItem("pumpwick.save") !== text) window.pumpwickWrites.lost++;
          };
        });
      const page = await openGame(context, server.url + "?record=1", { beforeLoad: watch });
      const screen = await TouchScreen.of(page);
      // Walks this way and that, with pauses, and a second finger's tap on the sound
      // switch while the first steers.
      const walks = [
        [60, 0],
        [0, -70],
        [-50, 40],
        [90, 90],
        [-120, -20],
      ];
      for (const [dx, dy] of walks) {
        await screen.down(1, STEER.x, STEER.y);
        for (let step = 1; step <= 3; step++) {
          await screen.move(1, STEER.x + (dx * step) / 3, STEER.y + (dy * step) / 3);
        }
        await play(page, 3);
        if (dx === -50) {
          const sound = (await state(page)).buttons.find((b) => b.name === "Sound button");
          expect(sound, "no sound switch on screen");
          await screen.down(2, sound.x + sound.w / 2, sound.y + sound.h / 2);
          await frames(page, 1);
          await screen.up(2);
        }
        await screen.up(1);
        await play(page, 2.5);
      }
      await play(page, 30 - (await state(page)).seconds);
      const played = await state(page);
      expect(played.volume === 0, "the tap on the sound switch did not turn it off");
      await shot(page, "recording");
      const [download] = await Promise.all([page.waitForEvent("download"), page.tap("#save-recording")]);
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pumpwick-web-"));
      const file = path.join(dir, "page.rec");
      await download.saveAs(file);
      const writes = await page.evaluate(() => window.pumpwickWrites);
      expect(writes.count >= 20, `only ${writes.count} saves in ${played.seconds} s of play`);
      expect(writes.lost === 0, `${writes.lost} of ${writes.count} saves were not in localStorage`);
      const replay = spawnSync(DESKTOP, ["replay", file], { encoding: "utf8" });
      expect(
        replay.status === 0 && /^identical/m.test(replay.stdout),
        `pumpwick replay ${file}: exit ${replay.status}\n  ${replay.stdout}${replay.stderr}`,
      );
      const seconds = Number(/, ([0-9.]+) s; last state hash/.exec(replay.stdout)?.[1]);
      expect(seconds >= 30, `the replay played ${seconds} s, the page ${played.seconds}`);
      fs.rmSync(dir, { recursive: true });
      return page;
    },
  },
  {
    name: "after one visit the page starts again with the server stopped",
    async run({ context, server }) {
      const page = await openGame(context, server.url);
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
      });
      await server.close();
      await page.reload();
      await waitForFirstFrame(page);
      await play(page, 0.5);
      const offline = await state(page);
      expect(offline.frame > 1, "the game does not run offline");
      // The server is gone on purpose: its refusals are expected, nothing else is.
      page.problems = page.problems.filter((p) => !p.includes("ERR_CONNECTION_REFUSED"));
      return page;
    },
  },
];

// Pictures of the other shapes a page can have, for a person to look at.
const layouts = [
  { name: "landscape-phone", query: "", context: { ...PHONE, viewport: { width: 915, height: 412 } } },
  { name: "desktop-window", query: "?fullGym=1", context: { viewport: { width: 1280, height: 720 } } },
];

async function main() {
  if (!fs.existsSync(path.join(PAGE_DIR, "pumpwick.wasm"))) {
    console.error(`no browser build in ${PAGE_DIR}: run ./dev web first`);
    process.exit(2);
  }
  const browser = await launchChromium();
  const failed = [];
  for (const test of tests.filter((t) => !ONLY || t.name.includes(ONLY))) {
    const server = await serve(PAGE_DIR);
    const context = await browser.newContext(PHONE);
    const started = Date.now();
    let problems = [];
    try {
      const page = await test.run({ context, server });
      problems = page.problems;
      expect(problems.length === 0, problems.join("\n  "));
      console.log(`ok    ${test.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (error) {
      failed.push(test.name);
      console.log(`FAIL  ${test.name}\n  ${error instanceof Failure ? error.message : error.stack}`);
    } finally {
      await context.close();
      await server.close().catch(() => {});
    }
  }
  if (SHOTS) {
    for (const layout of layouts) {
      const server = await serve(PAGE_DIR);
      const context = await browser.newContext(layout.context);
      const page = await openGame(context, server.url + layout.query);
      await play(page, 2);
      await shot(page, layout.name);
      await context.close();
      await server.close();
    }
  }
  await browser.close();
  if (failed.length > 0) {
    console.log(`${failed.length} browser test(s) failed`);
    process.exit(1);
  }
  console.log("all browser tests passed");
}

await main();
