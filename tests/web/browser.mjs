// What the browser tests and budgets share: a static server for the page folder that can be
// stopped, headless Chromium through playwright-core, a phone-sized page with the game's
// test hook, touches sent as the browser's own touch events, and PNG pixels.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";

import { chromium } from "playwright-core";

// The value after a command-line flag, or the fallback.
export function option(name, fallback) {
  const args = process.argv.slice(2);
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
}

export const PHONE = {
  viewport: { width: 412, height: 915 },
  deviceScaleFactor: 2.625,
  hasTouch: true,
  isMobile: true,
};

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".data": "application/octet-stream",
};

// Serves dir on 127.0.0.1 (a port of its own); counts what each response would weigh
// gzipped, since that is what a real server would send. A POST to /written?load=ID keeps
// its body as the last text that load of the page reported.
export async function serve(dir) {
  const gzipped = new Map();
  const written = new Map();
  const server = http.createServer((request, response) => {
    if (request.method === "POST") {
      const load = new URL(request.url, "http://x").searchParams.get("load");
      const parts = [];
      request.on("data", (part) => parts.push(part));
      request.on("end", () => {
        written.set(load, Buffer.concat(parts).toString("utf8"));
        response.writeHead(204).end();
      });
      return;
    }
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(dir, name.endsWith("/") ? name + "index.html" : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    gzipped.set(name, zlib.gzipSync(body, { level: 9 }).length);
    response.writeHead(200, {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const sockets = new Set();
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    gzipped,
    written,
    async close() {
      for (const socket of sockets) socket.destroy();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// The chromium on PATH (or $CHROMIUM), drawing WebGL 2 on the CPU with SwiftShader, and
// quiet on this machine's closed network. With `unpaced`, frames are not held to the 60 Hz
// display clock, so a rate above it can be measured.
export async function launchChromium({ unpaced = false } = {}) {
  let executablePath = process.env.CHROMIUM;
  if (!executablePath) {
    try {
      executablePath = execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
    } catch {
      throw new Error("no chromium on PATH: install Debian's chromium package (./dev does)");
    }
  }
  const args = [
    "--headless",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-gpu-sandbox",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
  ];
  if (unpaced) args.push("--disable-frame-rate-limit", "--disable-gpu-vsync");
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath, headless: true, args });
}

// A page of the game with its console watched: every error it logs, every exception it
// throws, every request that fails is kept in page.problems.
export async function openGame(context, url, { waitForFrame = true, beforeLoad } = {}) {
  const page = await context.newPage();
  if (beforeLoad) await beforeLoad(page);
  page.problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") page.problems.push(`console error: ${message.text()}`);
  });
  page.on("pageerror", (error) => page.problems.push(`exception: ${error.message}`));
  page.on("requestfailed", (request) => {
    page.problems.push(`request failed: ${request.url()} (${request.failure()?.errorText})`);
  });
  await page.goto(url);
  if (waitForFrame) await waitForFirstFrame(page);
  return page;
}

export async function waitForFirstFrame(page, timeout = 60000) {
  await page.waitForFunction(
    () => window.pumpwick && (window.pumpwick.firstFrameAt !== null || window.pumpwick.error),
    null,
    { timeout, polling: 50 },
  );
  const error = await page.evaluate(() => window.pumpwick.error);
  if (error) throw new Error(`the game did not start: ${error}`);
}

export const state = (page) => page.evaluate(() => window.pumpwick.state());
export const run = (page, command) => page.evaluate((c) => window.pumpwick.run(c), command);
export const HOOK = { setUpUpgradePad: 1, showInterstitial: 2, addMoney: 3 };

// Waits until the game has drawn `frames` more frames.
export async function frames(page, count) {
  const start = (await state(page)).frame;
  await page.waitForFunction((until) => window.pumpwick.state().frame >= until, start + count, {
    timeout: 60000,
    polling: "raf",
  });
}

// Waits until that many seconds of game time have passed: a slow renderer draws fewer,
// longer frames in the same time.
export async function play(page, seconds) {
  const start = (await state(page)).seconds;
  await page.waitForFunction((until) => window.pumpwick.state().seconds >= until, start + seconds, {
    timeout: 60000,
    polling: "raf",
  });
}

// The touch screen, in CSS pixels, as the browser's own touch events: a start or a move
// lists every finger down, an end the finger that lifts (what Chromium's protocol wants).
export class TouchScreen {
  constructor(cdp) {
    this.cdp = cdp;
    this.fingers = new Map();
  }
  static async of(page) {
    return new TouchScreen(await page.context().newCDPSession(page));
  }
  send(type, ids) {
    const touchPoints = ids.map((id) => ({ ...this.fingers.get(id), id, radiusX: 4, radiusY: 4 }));
    return this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  down(id, x, y) {
    this.fingers.set(id, { x, y });
    return this.send("touchStart", [...this.fingers.keys()]);
  }
  move(id, x, y) {
    this.fingers.set(id, { x, y });
    return this.send("touchMove", [...this.fingers.keys()]);
  }
  async up(id) {
    await this.send("touchEnd", [id]);
    this.fingers.delete(id);
  }
}

// One finger on its own touch screen.
export class Finger {
  constructor(screen, id) {
    this.screen = screen;
    this.id = id;
  }
  static async on(page, id) {
    return new Finger(await TouchScreen.of(page), id);
  }
  down(x, y) {
    return this.screen.down(this.id, x, y);
  }
  move(x, y) {
    return this.screen.move(this.id, x, y);
  }
  up() {
    return this.screen.up(this.id);
  }
}

// The RGB(A) pixels of a PNG as Chromium writes screenshots: 8 bits a channel, not
// interlaced.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("ascii", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("only 8-bit, non-interlaced PNGs");
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`PNG colour type ${body[9]} is not RGB or RGBA`);
    } else if (type === "IDAT") {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        predicted = a <= b && a <= c ? left : b <= c ? up : upLeft;
      }
      pixels[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
