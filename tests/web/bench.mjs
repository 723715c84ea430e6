// The browser build's budgets, measured in headless Chromium with SwiftShader (the CPU
// draws: a floor for a phone, not its figure), each as min / median / max:
//   first frame after navigation from localhost, five fresh loads;
//   frames per second on a full gym at 540 x 960 and at a phone's 412 x 915 x 2.625,
//   five two-second windows each, with frames as fast as the page can draw them;
//   everything the page downloads, gzipped.
//   node tests/web/bench.mjs [--page DIR] [--out FILE] [--query TEXT]
// (default build/bench/web.json, with a picture of each measured gym beside it); --query
// adds page options to the full gym's address (scenePixels=100000), to see what each part
// of a frame costs.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchChromium, median, openGame, option, PHONE, play, serve, state } from "./browser.mjs";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const PAGE_DIR = path.resolve(option("--page", path.join(ROOT, "build/web")));
const OUT = path.resolve(option("--out", path.join(ROOT, "build/bench/web.json")));
const QUERY = option("--query", "");
const RUNS = 5;

const spread = (values) => ({
  min: Math.min(...values),
  median: median(values),
  max: Math.max(...values),
  runs: values,
});

async function firstFrames(browser, server) {
  const seconds = [];
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.newContext(PHONE);
    const page = await openGame(context, server.url);
    // The hook's clock starts with the navigation.
    seconds.push((await page.evaluate(() => window.pumpwick.firstFrameAt)) / 1000);
    await context.close();
  }
  return spread(seconds);
}

// Leaves a picture of the gym it measured beside the figures, as <name>.png.
async function framesPerSecond(browser, server, name, contextOptions) {
  const context = await browser.newContext(contextOptions);
  const page = await openGame(context, server.url + "?fullGym=1" + (QUERY ? "&" + QUERY : ""));
  await play(page, 1);
  // The first seconds after a load draw several times faster than the rest: the windows
  // measure what a player sees from then on.
  await page.waitForTimeout(3000);
  const rates = [];
  for (let i = 0; i < RUNS; i++) {
    const before = await state(page);
    const started = Date.now();
    await page.waitForTimeout(2000);
    const after = await state(page);
    rates.push(((after.frame - before.frame) * 1000) / (Date.now() - started));
  }
  fs.mkdirSync(path.dirname(OUT), { recursive: true });
  await page.screenshot({ path: path.join(path.dirname(OUT), `${name}.png`) });
  await context.close();
  return spread(rates);
}

async function download(browser) {
  const server = await serve(PAGE_DIR);
  const context = await browser.newContext(PHONE);
  const page = await openGame(context, server.url);
  await play(page, 1);
  await context.close();
  await server.close();
  const files = Object.fromEntries(server.gzipped);
  const total = Object.values(files).reduce((a, b) => a + b, 0);
  return { gzipped_bytes: total, gzipped_mb: total / 1e6, files };
}

async function main() {
  // A frame clock of 60 Hz would make 60 fps the highest figure the bench could report.
  const browser = await launchChromium({ unpaced: true });
  const server = await serve(PAGE_DIR);
  const result = {
    // The browser draws on every core it may use, so its rates say little without these.
    cores: os.availableParallelism(),
    load_average_1min: os.loadavg()[0],
    first_frame_s: await firstFrames(browser, server),
    fps_540x960: await framesPerSecond(browser, server, "fps_540x960", {
      viewport: { width: 540, height: 960 },
      deviceScaleFactor: 1,
      hasTouch: true,
      isMobile: true,
    }),
    fps_412x915x2_625: await framesPerSecond(browser, server, "fps_412x915x2_625", PHONE),
    download: await download(browser),
  };
  await server.close();
  await browser.close();
  fs.mkdirSync(path.dirname(OUT), { recursive: true });
  fs.writeFileSync(OUT, JSON.stringify(result, null, 2) + "\n");
  const line = (name, s, unit) =>
    console.log(`${name}: ${s.min.toFixed(2)} / ${s.median.toFixed(2)} / ${s.max.toFixed(2)} ${unit} (min / median / max)`);
  line("first frame", result.first_frame_s, "s");
  line("full gym at 540 x 960", result.fps_540x960, "fps");
  line("full gym at 412 x 915 x 2.625", result.fps_412x915x2_625, "fps");
  console.log(`on ${result.cores} cores, 1-minute load average ${result.load_average_1min.toFixed(2)}`);
  console.log(`download: ${(result.download.gzipped_mb).toFixed(2)} MB gzipped`);
  console.log(`figures in ${OUT}`);
}

await main();
