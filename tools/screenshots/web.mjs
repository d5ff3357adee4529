// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The page's pictures for the manual, in headless Chromium as the browser
// tests drive it. The page's clock is Playwright's, run forward by whole
// frames, so a picture shows the same game frame on every run.
// Usage: node tools/screenshots/web.mjs OUT_FOLDER (run by tools/screenshots.sh)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { openPage } from '../../web/tests/chromium.mjs';
import { mustExist, site } from '../../web/tests/paths.mjs';
import { serve } from '../../web/tests/server.mjs';

const out = process.argv[2];
const SEED = 7;
const FRAME_MS = 1000 / 60;
const START = Date.parse('2027-01-01T12:00:00Z');  // the page's clock, so a table's dates are fixed

async function frames(page, n) {
  await page.clock.runFor(Math.round(n * FRAME_MS));
}

// Runs the clock on in small steps until the game reaches tick n.
async function untilTick(page, n) {
  for (let ms = 0; ((await page.evaluate(() => window.brumvik.view()?.tick)) ?? -1) < n; ms += 4) {
    if (ms > 2 * n * FRAME_MS + 5000) throw new Error(`the game did not reach tick ${n}`);
    await page.clock.runFor(4);
  }
}

// Each picture: the viewport, touch or not, and the steps to the moment shown.
const pictures = [
  { name: 'web-title', viewport: { width: 1000, height: 800 }, element: '#field',
    steps: async (page) => frames(page, 30) },
  { name: 'web-play', viewport: { width: 1000, height: 800 }, element: '#field',
    steps: async (page) => {
      await page.click('#watch');  // the bot plays seed 7
      await untilTick(page, 700);
    } },
  ...[[390, 844], [844, 390]].map(([width, height]) => ({
    name: `web-phone-${width}x${height}`, viewport: { width, height }, touch: true,
    steps: async (page, touch) => {
      await touch('touchStart', 0.5, 0.8);  // a tap starts the game
      await touch('touchEnd');
      await untilTick(page, 240);
    },
  })),
  { name: 'web-options-keys-844x390', viewport: { width: 844, height: 390 }, touch: true,
    steps: async (page) => {
      await page.click('#options-open');
      await page.click('#option-keys');
      await frames(page, 10);
    } },
  { name: 'web-phone-name-entry', viewport: { width: 390, height: 844 }, touch: true, seed: 20261222,
    steps: async (page, touch, tapAt) => {
      await touch('touchStart', 0.5, 0.8);
      await touch('touchEnd');
      await frames(page, 10);
      await touch('touchStart', 0.5, 0.8);  // a finger held still: the ship stays and fires
      for (let ms = 0; (await page.evaluate(() => window.brumvik.screen)) === 'playing'; ms += 100) {
        if (ms > 120000) throw new Error('the game did not end');
        await page.clock.runFor(100);
      }
      await touch('touchEnd');
      await page.clock.runFor(600);  // the name entry's half second without input
      for (const letter of ['K', 'I']) {
        const b = await page.locator(`[data-character="${letter}"]`).boundingBox();
        await tapAt(b.x + b.width / 2, b.y + b.height / 2);
        await frames(page, 6);
      }
    } },
];

async function take(server, { name, viewport, touch, element, steps, seed = SEED }) {
  const problems = [];
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brumvik-shots-'));
  const { context, page } = await openPage({
    profile, viewport, origins: [new URL(server.url).origin], problems,
  });
  try {
    await page.clock.install({ time: START });
    await page.clock.pauseAt(START + 1000);  // from here time moves only when run on
    let cdp = null;
    if (touch) {
      cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    }
    await page.goto(`${server.url}?seed=${seed}`);
    // The game's module loads in real time, with the page's clock standing.
    for (let i = 0; (await page.evaluate(() => window.brumvik?.screen)) !== 'title'; i++) {
      if (i === 300) throw new Error(`${name}: the page did not load`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const box = await page.locator('#field').boundingBox();
    const tap = (type, x = 0, y = 0) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x: box.x + x * box.width, y: box.y + y * box.height }],
    });
    const tapAt = async (x, y) => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    await steps(page, tap, tapAt);
    const file = path.join(out, `${name}.png`);
    if (element) await page.locator(element).screenshot({ path: file });
    else await page.screenshot({ path: file });
    if (problems.length) throw new Error(`${name}: ${problems.join('; ')}`);
    const state = await page.evaluate(() => ({ screen: window.brumvik.screen, tick: window.brumvik.view()?.tick }));
    console.log(`wrote ${name}.png (${viewport.width} x ${viewport.height}, ${state.screen}, tick ${state.tick ?? '-'})`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

mustExist(path.join(site, 'index.html'), 'the built page');
const server = await serve(site);
try {
  for (const picture of pictures) await take(server, picture);
} finally {
  server.close();
}
