// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The page's options screen in a real Chromium: from the title by keyboard a
// volume step, the colour-blind palette (the field's pixels change colour),
// the shake and the hit-stops off and fire rebound, a game played with the new key, all kept
// across a reload; the mouse, a game controller and a phone's screen, upright
// and sideways, with nothing outside it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { PALETTES } from '../site/js/palette.js';
import { artifacts, mustExist, site } from './paths.mjs';
import { openPage } from './chromium.mjs';
import { serve } from './server.mjs';

const SEED = '20261222';

let server;
let context;
let page;
const problems = [];

before(async () => {
  mustExist(path.join(site, 'index.html'), 'the built page');
  server = await serve(site);
  ({ context, page } = await openPage({
    profile: fs.mkdtempSync(path.join(os.tmpdir(), 'brumvik-chromium-')),
    viewport: { width: 1000, height: 800 },
    origins: [new URL(server.url).origin],
    problems,
  }));
});

after(async () => {
  await context?.close();
  server?.close();
});

async function openTitle(p = page) {
  await p.goto(`${server.url}?seed=${SEED}`);
  await p.waitForFunction(() => window.brumvik?.screen === 'title', null, { timeout: 15000 });
}

// The ship's colour where the game has it, and how many volleys were fired.
function shipAndVolleys(p = page) {
  return p.evaluate(() => {
    const b = window.brumvik;
    const v = b.view();
    const ctx = document.getElementById('field').getContext('2d');
    const [r, g, bl] = ctx.getImageData(v.px + 10 + b.shake.x, v.py + 14 + 32 + b.shake.y, 1, 1).data;
    const s = b.sounds;
    return {
      ship: `#${[r, g, bl].map((c) => c.toString(16).padStart(2, '0')).join('')}`,
      volleys: s['volley-spread'] + s['volley-weave'] + s['volley-twin'],
      screen: b.screen,
    };
  });
}

async function press(...keys) {
  for (const key of keys) await page.keyboard.press(key);
}

test('the options screen by keyboard changes volume, colours, shake, hit-stop and keys, kept across a reload', async () => {
  await openTitle();
  await page.evaluate(() => localStorage.clear());
  await openTitle();
  await page.keyboard.press('Enter');  // a first game in the standard palette
  await page.waitForFunction(() => window.brumvik.view().tick > 10);
  assert.equal((await shipAndVolleys()).ship, PALETTES.standard.SHIP);
  await press('Escape', 'Escape');  // the pause, then the title

  await press('KeyO');
  assert.equal(await page.evaluate(() => window.brumvik.screen), 'options');
  const wavesBefore = await page.evaluate(() => window.brumvik.sounds.wave);
  await press('ArrowRight');  // on the volume: a step up, heard at once
  assert.equal(await page.evaluate(() => window.brumvik.settings.volume), 90);
  assert.equal(await page.evaluate(() => window.brumvik.sounds.wave), wavesBefore + 1);
  await press('ArrowDown', 'Enter', 'ArrowDown', 'Enter', 'ArrowDown', 'Enter');  // colours, shake, hit-stop
  assert.deepEqual(await page.evaluate(() => [window.brumvik.settings.palette, window.brumvik.settings.shake,
    window.brumvik.settings.hitStop, window.brumvik.hitStop]), ['colour-blind', false, false, false]);
  await press('ArrowDown', 'Enter');  // the key page; fire's first key is the ninth button
  for (let i = 0; i < 8; i++) await press('ArrowDown');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Fire, key 1');
  await press('Enter', 'KeyJ');
  assert.deepEqual(await page.evaluate(() => window.brumvik.settings.keys.fire), ['KeyJ', 'KeyZ']);
  await press('Enter', 'KeyA');  // A was move left's: the two swap
  assert.deepEqual(await page.evaluate(() => [window.brumvik.settings.keys.fire, window.brumvik.settings.keys.left]),
    [['KeyA', 'KeyZ'], ['ArrowLeft', 'KeyJ']]);
  await press('Enter', 'KeyJ');  // and back
  await press('Escape', 'Escape');
  assert.equal(await page.evaluate(() => window.brumvik.screen), 'title');

  // A game played with J for fire, drawn in the colour-blind palette.
  await page.keyboard.press('Enter');
  await page.keyboard.down('KeyJ');
  await page.waitForFunction(() => window.brumvik.view().tick > 30);
  await page.keyboard.up('KeyJ');
  const played = await shipAndVolleys();
  assert.equal(played.ship, PALETTES['colour-blind'].SHIP);
  assert.notEqual(PALETTES['colour-blind'].SHIP, PALETTES.standard.SHIP);
  assert.ok(played.volleys > 0, 'J fired');
  assert.deepEqual(await page.evaluate(() => window.brumvik.shake), { x: 0, y: 0 });
  // Space fires no more.
  await page.keyboard.down('Space');
  await page.waitForTimeout(300);
  await page.keyboard.up('Space');
  const after = await shipAndVolleys();
  await page.waitForTimeout(100);
  assert.equal((await shipAndVolleys()).volleys, after.volleys, 'Space is no fire key now');

  await openTitle();  // a reload keeps them
  assert.deepEqual(await page.evaluate(() => window.brumvik.settings),
    { palette: 'colour-blind', shake: false, hitStop: false, volume: 90,
      keys: await page.evaluate(() => window.brumvik.settings.keys) });
  assert.deepEqual(await page.evaluate(() => window.brumvik.settings.keys.fire), ['KeyJ', 'KeyZ']);
  assert.equal(await page.evaluate(() => window.brumvik.hitStop), false);
  // ?hitstop=on holds for that visit only; the stored setting stays off.
  await page.goto(`${server.url}?seed=${SEED}&hitstop=on`);
  await page.waitForFunction(() => window.brumvik?.screen === 'title', null, { timeout: 15000 });
  assert.deepEqual(await page.evaluate(() => [window.brumvik.hitStop, window.brumvik.settings.hitStop]), [true, false]);
  // A stored table that is not sound gives the defaults, never a failure.
  await page.evaluate(() => localStorage.setItem('brumvik-settings',
    JSON.stringify({ format: 9, palette: 'sepia', shake: 'yes', hitStop: 0, keys: { fire: ['KeyA', 'KeyA'] }, music: 1 })));
  await openTitle();
  const broken = await page.evaluate(() => window.brumvik.settings);
  assert.deepEqual([broken.palette, broken.shake, broken.hitStop, broken.keys.fire],
    ['standard', true, true, ['Space', 'KeyZ']]);
  // A table stored before an action existed: that action has its default keys.
  await page.evaluate(() => localStorage.setItem('brumvik-settings', JSON.stringify({ format: 1, keys: {
    ...Object.fromEntries(Object.entries(window.brumvik.settings.keys).filter(([name]) => name !== 'restart')),
    fire: ['KeyJ', null] } })));
  await openTitle();
  assert.deepEqual(await page.evaluate(() => [window.brumvik.settings.keys.fire, window.brumvik.settings.keys.restart]),
    [['KeyJ', null], ['KeyR', null]]);
  await page.evaluate(() => localStorage.setItem('brumvik-settings', '{not json'));
  await openTitle();
  assert.equal(await page.evaluate(() => window.brumvik.settings.palette), 'standard');
  assert.deepEqual(problems, []);
});

test('the pause opens the options by mouse, and a game controller works them', async () => {
  await openTitle();
  await page.evaluate(() => localStorage.removeItem('brumvik-settings'));
  await openTitle();
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.brumvik.view().tick > 5);
  await page.click('#options-open');  // the game pauses under it
  assert.equal(await page.evaluate(() => window.brumvik.screen), 'options');
  await page.click('#option-palette');
  assert.equal(await page.evaluate(() => window.brumvik.settings.palette), 'colour-blind');
  await page.click('#options-close');
  assert.equal(await page.evaluate(() => window.brumvik.screen), 'paused');

  const padPage = await context.newPage();
  await padPage.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.testPad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0] };
    window.pressPad = (i, down) => { buttons[i] = { pressed: down, value: down ? 1 : 0 }; };
    navigator.getGamepads = () => [window.testPad];
  });
  await openTitle(padPage);
  const tap = async (button) => {
    await padPage.evaluate((b) => window.pressPad(b, true), button);
    await padPage.waitForTimeout(60);
    await padPage.evaluate((b) => window.pressPad(b, false), button);
    await padPage.waitForTimeout(60);
  };
  await tap(3);  // Y
  assert.equal(await padPage.evaluate(() => window.brumvik.screen), 'options');
  await tap(13);  // d-pad down: from the volume to the colours
  await tap(0);   // A
  assert.equal(await padPage.evaluate(() => window.brumvik.settings.palette), 'standard');
  await tap(1);   // B: back
  assert.equal(await padPage.evaluate(() => window.brumvik.screen), 'title');
  await padPage.close();
  assert.deepEqual(problems, []);
});

test('on a phone the options screen fits upright and sideways', async () => {
  for (const [width, height] of [[390, 844], [844, 390]]) {
    const phone = await context.newPage();
    await phone.setViewportSize({ width, height });
    await openTitle(phone);
    await phone.click('#options-open');
    for (const keys of [false, true]) {
      if (keys) await phone.click('#option-keys');
      const outside = await phone.evaluate(() => [...document.querySelectorAll('main *')]
        .filter((e) => e.getClientRects().length > 0)
        .map((e) => ({ id: e.id || e.textContent.slice(0, 20) || e.tagName, r: e.getBoundingClientRect() }))
        .filter(({ r }) => r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5)
        .map(({ id, r }) => `${id} at ${Math.round(r.left)},${Math.round(r.top)}-${Math.round(r.right)},${Math.round(r.bottom)}`));
      assert.deepEqual(outside, [], `${width} x ${height}${keys ? ', keys' : ''}`);
      await phone.screenshot({ path: path.join(artifacts, `web-options-${keys ? 'keys-' : ''}${width}x${height}.png`) });
    }
    await phone.click('#keys-back');
    await phone.click('#options-close');
    assert.equal(await phone.evaluate(() => window.brumvik.screen), 'title');
    await phone.close();
  }
});
