// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// A table score is named on the page: from the keyboard, by touch on a phone
// (where the name entry lies inside the screen upright and sideways) and on a
// game controller.
// The page's clock is Playwright's, run ahead, so that the games (which the
// campaign's opening makes last about 40 seconds) end in a moment.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { artifacts, mustExist, site } from './paths.mjs';
import { openPage } from './chromium.mjs';
import { serve } from './server.mjs';

const SEED = '20261222';
const GAME_MS = 120000;  // of page time, far more than a game fired from a still ship lasts

let server;
let context;
const problems = [];

before(async () => {
  mustExist(path.join(site, 'index.html'), 'the built page');
  server = await serve(site);
  let page;
  ({ context, page } = await openPage({
    profile: fs.mkdtempSync(path.join(os.tmpdir(), 'brumvik-chromium-')),
    viewport: { width: 900, height: 760 },
    origins: [new URL(server.url).origin],
    problems,
  }));
  await page.close();
  await context.clock.install();
});

after(async () => {
  await context?.close();
  server?.close();
});

const state = (page) => page.evaluate(() => ({
  screen: window.brumvik.screen, naming: window.brumvik.nameEntry, lastName: window.brumvik.lastName,
  highScores: window.brumvik.highScores, score: window.brumvik.view()?.score,
}));

// Runs the page's clock on until `done(state)` holds, in steps short beside
// the half second the name entry waits before it takes input.
async function runUntil(page, done, ms = GAME_MS) {
  const STEP_MS = 100;
  for (let ran = 0; ran < ms; ran += STEP_MS) {
    const s = await state(page).catch(() => null);
    if (s && done(s)) return s;
    await page.clock.runFor(STEP_MS);
  }
  throw new Error(`not reached in ${ms} ms of page time: ${JSON.stringify(await state(page))}`);
}

async function titlePage(viewport, touch) {
  const page = await context.newPage();
  await page.setViewportSize(viewport);
  let cdp = null;
  if (touch) {
    cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  }
  await page.goto(`${server.url}?seed=${SEED}`);
  for (let i = 0; i < 100 && !(await page.evaluate(() => window.brumvik?.screen === 'title')); i++) {
    await page.clock.runFor(100);
  }
  return { page, cdp };
}

// Every element shown lies inside the viewport.
const outside = (page) => page.evaluate(() => [...document.querySelectorAll('main *')]
  .filter((e) => e.getClientRects().length > 0)
  .map((e) => ({ id: e.id || e.dataset.character || e.tagName, r: e.getBoundingClientRect() }))
  .filter(({ r }) => r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5)
  .map(({ id, r }) => `${id} at ${Math.round(r.left)},${Math.round(r.top)}-${Math.round(r.right)},${Math.round(r.bottom)}`));

test('a table score is named from the keyboard, then by touch on a phone with the last name offered', async () => {
  const { page } = await titlePage({ width: 900, height: 760 }, false);
  await page.keyboard.press('Enter');
  await page.keyboard.down('Space');
  const naming = await runUntil(page, (s) => s.screen !== 'playing');
  await page.keyboard.up('Space');
  assert.equal(naming.screen, 'name');
  assert.ok(naming.score > 0);
  assert.deepEqual(naming.naming, { name: 'AAA', cursor: 0 }, 'AAA before any name was entered');
  await page.keyboard.press('Space');  // fire pressed just after the end is no letter
  await page.clock.runFor(600);
  assert.deepEqual((await state(page)).naming, { name: 'AAA', cursor: 0 });
  await page.locator('#field').screenshot({ path: path.join(artifacts, 'web-name-entry.png') });
  // K typed; up twice on the second slot; right; M typed (the cursor is on OK); Enter.
  for (const key of ['k', 'ArrowUp', 'ArrowUp', 'ArrowRight', 'm']) await page.keyboard.press(key);
  assert.deepEqual((await state(page)).naming, { name: 'KCM', cursor: 3 });
  await page.keyboard.press('Enter');
  const named = await state(page);
  assert.equal(named.screen, 'over');
  assert.equal(named.lastName, 'KCM');
  assert.deepEqual(named.highScores.map((e) => e.name), ['KCM']);
  await page.close();

  // On a phone the letters are tapped; the name offered is the last one.
  const { page: phone, cdp } = await titlePage({ width: 390, height: 844 }, true);
  const box = await phone.locator('#field').boundingBox();
  const tap = async (x, y) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  await tap(box.x + box.width / 2, box.y + box.height * 0.8);
  await runUntil(phone, (s) => s.screen === 'playing', 2000);
  // A finger held still on the field: the ship stays and fires.
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
    touchPoints: [{ x: box.x + box.width / 2, y: box.y + box.height * 0.8 }] });
  const offered = await runUntil(phone, (s) => s.screen !== 'playing');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  assert.equal(offered.screen, 'name');
  assert.deepEqual(offered.naming, { name: 'KCM', cursor: 0 });
  assert.equal(await phone.isVisible('#name-ok'), true);
  for (const [width, height] of [[844, 390], [390, 844]]) {
    await phone.setViewportSize({ width, height });
    await phone.clock.runFor(300);
    assert.deepEqual(await outside(phone), [], `${width} x ${height}`);
    await phone.screenshot({ path: path.join(artifacts, `web-name-entry-${width}x${height}.png`) });
  }
  const tapButton = async (selector) => {
    const b = await phone.locator(selector).boundingBox();
    await tap(b.x + b.width / 2, b.y + b.height / 2);
  };
  for (const c of ['Z', 'O', 'X']) await tapButton(`#naming [data-character="${c}"]`);
  await tapButton('#name-back');
  await tapButton('#naming [data-character="E"]');
  assert.deepEqual((await state(phone)).naming, { name: 'ZOE', cursor: 3 });
  await tapButton('#name-ok');
  const done = await state(phone);
  assert.equal(done.screen, 'over', 'OK leaves the name entry, and the tap goes no further');
  assert.equal(await phone.isVisible('#naming'), false);
  assert.deepEqual(done.highScores.map((e) => e.name).sort(), ['KCM', 'ZOE']);
  assert.equal(done.lastName, 'ZOE');
  await phone.close();
  assert.deepEqual(problems, []);
});

test('a table score is named on a game controller', async () => {
  const page = await context.newPage();
  await page.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    const pad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0] };
    window.pressPad = (i, down) => { buttons[i] = { pressed: down, value: down ? 1 : 0 }; };
    navigator.getGamepads = () => [pad];
  });
  await page.goto(`${server.url}?seed=${SEED}`);
  await runUntil(page, (s) => s.screen === 'title', 10000);
  const hold = (button, down) => page.evaluate(([b, d]) => window.pressPad(b, d), [button, down]);
  const press = async (button) => {
    await hold(button, true);
    await page.clock.runFor(50);
    await hold(button, false);
    await page.clock.runFor(50);
  };
  const PAD = { a: 0, b: 1, start: 9, up: 12, down: 13, left: 14, right: 15 };
  await press(PAD.start);
  await hold(PAD.a, true);  // fire until the game is over
  const offered = await runUntil(page, (s) => s.screen !== 'playing');
  await hold(PAD.a, false);
  assert.deepEqual(offered.naming, { name: 'ZOE', cursor: 0 }, 'the last name entered, from the test before');
  await page.clock.runFor(600);
  // Up on Z gives the first symbol; right; down on O; A on; B back; up; Start keeps it.
  for (const button of ['up', 'right', 'down', 'a', 'b', 'up']) await press(PAD[button]);
  assert.deepEqual((await state(page)).naming, { name: '.OE', cursor: 1 });
  await press(PAD.start);
  const named = await state(page);
  assert.equal(named.screen, 'over');
  assert.equal(named.lastName, '.OE');
  await page.close();
  assert.deepEqual(problems, []);
});
