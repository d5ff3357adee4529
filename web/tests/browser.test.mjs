// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The page in a real Chromium: a seeded game played from the keyboard is drawn
// as the game says, runs at 60 frames per second, and ends with the same score
// as brumvik-sim replaying the same inputs; the bot button plays by itself.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';


import {
  ENEMY_BULLET_COLOUR, HIT_BOX_COLOUR, PATTERN_COLOURS, PLAIN_BULLET_COLOUR, PLAYER_COLOUR,
} from '../site/js/render.js';
import { artifacts, mustExist, repo, simSummary, site } from './paths.mjs';
import { openPage } from './chromium.mjs';
import { serve } from './server.mjs';

const SEED = '20261222';
const FRAME_MS = 1000 / 60;

// Held keys, in order, each for this long, while fire stays held throughout.
const MOVES = [
  { keys: ['ArrowLeft'], ms: 900 },
  { keys: ['KeyW', 'Digit2'], ms: 300 },
  { keys: ['ArrowRight', 'ShiftLeft'], ms: 700 },
  { keys: ['KeyD'], ms: 900 },
  { keys: ['KeyA'], ms: 500 },
  { keys: ['Digit3'], ms: 700 },
];

let server;
let context;
let page;
const problems = [];  // page errors, console errors and requests beyond the page's own files

before(async () => {
  mustExist(path.join(site, 'index.html'), 'the built page');
  server = await serve(site);
  ({ context, page } = await openPage({
    profile: fs.mkdtempSync(path.join(os.tmpdir(), 'brumvik-chromium-')),
    viewport: { width: 900, height: 760 },
    origins: [new URL(server.url).origin],
    problems,
  }));
});

after(async () => {
  await context?.close();
  server?.close();
});

async function openTitle(query) {
  await page.goto(`${server.url}${query}`);
  await page.waitForFunction(() => window.brumvik?.screen === 'title', null, { timeout: 15000 });
}

// The view, the page's counters and the colours drawn where the game says
// things are (field pixels, below the HUD's strip and moved by the shake),
// all read in one task, so they belong to the same painted frame.
function snapshot(p = page) {
  return p.evaluate(() => {
    const b = window.brumvik;
    const v = b.view();
    const ctx = document.getElementById('field').getContext('2d');
    const hex = (x, y) => {
      const [r, g, bl] = ctx.getImageData(x + b.shake.x, y + 32 + b.shake.y, 1, 1).data;
      return `#${[r, g, bl].map((c) => c.toString(16).padStart(2, '0')).join('')}`;
    };
    const inside = (x, y) => x >= 0 && x < 800 && y >= 0 && y < 600;
    const enemies = v.enemies.filter((e) => e.active !== 0).map((e) => ({
      pattern: e.spawnPattern, x: e.x, y: e.y,
      colour: inside(e.x + 8, e.y + 3) ? hex(e.x + 8, e.y + 3) : null,
    }));
    const enemyBullets = [];
    const playerBullets = [];
    for (let i = 0; i < 128; i++) {
      if (v.ebActive[i] && inside(v.ebX[i], v.ebY[i])) enemyBullets.push(hex(v.ebX[i], v.ebY[i]));
      if (v.pbKind[i] === 1 && inside(v.pbX[i] + 1, v.pbY[i] + 5)) playerBullets.push(hex(v.pbX[i] + 1, v.pbY[i] + 5));
    }
    return {
      now: performance.now(), frames: b.frames, screen: b.screen, seed: b.seed, bot: b.bot,
      tick: v.tick, score: v.score, lives: v.lives, weapon: v.weapon, invincible: v.invincible,
      px: v.px, py: v.py, ship: hex(v.px + 10, v.py + 14), hitBox: hex(v.px + 20, v.py + 3),
      slow: b.slow, enemies, enemyBullets, playerBullets, recording: b.recording(),
      sounds: b.sounds ? { ...b.sounds } : null,
    };
  });
}

// The input masks of a recording, one per frame ("16*120" is 120 frames of 16).
function recordedInputs(text) {
  const body = text.split(/^inputs$/m)[1].split(/^(?:checkpoints \d+|end)$/m)[0];
  return body.trim().split(/\s+/).flatMap((token) => {
    const [mask, count] = token.split('*').map(Number);
    return Array(count ?? 1).fill(mask);
  });
}

// How many samples show the colour they should.
function matching(colours, expected) {
  return colours.filter((c, i) => c === (typeof expected === 'function' ? expected(i) : expected)).length;
}

test('a seeded keyboard game is drawn as the game says and replays the same in brumvik-sim', async (t) => {
  await openTitle(`?seed=${SEED}`);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.brumvik.screen === 'playing');
  const start = await snapshot();
  assert.equal(start.seed, SEED);

  await page.keyboard.down('Space');
  for (const move of MOVES) {
    for (const key of move.keys) await page.keyboard.down(key);
    await page.waitForTimeout(move.ms);
    for (const key of move.keys) await page.keyboard.up(key);
  }
  // The campaign's opening holds its fire for a while: on until enemy
  // bullets fly, and out of the shield after a hit.
  await page.waitForFunction(() => window.brumvik.screen !== 'playing'
    || (window.brumvik.view().invincible === 0 && window.brumvik.view().ebActive.some((a) => a !== 0)),
  null, { timeout: 30000 });
  const end = await snapshot();
  await page.keyboard.up('Space');
  await page.locator('#field').screenshot({ path: path.join(artifacts, 'web-game.png') });

  assert.deepEqual(problems, []);
  assert.equal(end.screen, 'playing', 'the player should still be alive after a few seconds');
  assert.ok(end.score > 0, `score rose (${end.score})`);
  assert.equal(end.weapon, 2, 'the last weapon key held (3) chose twin');

  // A fixed 60 Hz step: one frame per 1/60 s of page time, whatever the paint rate.
  const expected = (end.now - start.now) / FRAME_MS;
  const played = end.frames - start.frames;
  assert.ok(played > expected * 0.8 && played <= expected + 2,
    `${played} frames in ${(end.now - start.now).toFixed(0)} ms, about ${expected.toFixed(0)} expected`);

  const enemies = end.enemies.filter((e) => e.colour !== null);
  assert.ok(enemies.length > 0, 'enemies on the field');
  const enemyHits = matching(enemies.map((e) => e.colour), (i) => PATTERN_COLOURS[enemies[i].pattern]);
  assert.ok(enemyHits * 2 >= enemies.length && enemyHits > 0,
    `enemies drawn in their pattern's colour: ${JSON.stringify(enemies)}`);
  assert.ok(end.enemyBullets.length > 0, 'enemy bullets in flight');
  assert.ok(matching(end.enemyBullets, ENEMY_BULLET_COLOUR) * 2 >= end.enemyBullets.length,
    `enemy bullets drawn: ${end.enemyBullets}`);
  if (end.playerBullets.length > 0) {
    assert.ok(matching(end.playerBullets, PLAIN_BULLET_COLOUR) > 0, `player bullets drawn: ${end.playerBullets}`);
  }
  if (end.invincible === 0) assert.equal(end.ship, PLAYER_COLOUR, 'the ship is drawn where the game has it');

  // The same seed and inputs in the native simulator.
  const file = path.join(artifacts, `web-seed-${SEED}.rec`);
  fs.writeFileSync(file, end.recording);
  assert.match(end.recording, new RegExp(`^seed ${SEED}$`, 'm'));
  const native = simSummary(['--replay', file]);
  t.diagnostic(`page: ${played} frames in ${(end.now - start.now).toFixed(0)} ms, score ${end.score}, `
    + `lives ${end.lives}, ship pixel ${end.ship}, ${enemies.length} enemies (${enemyHits} in their colour), `
    + `${end.enemyBullets.length} enemy and ${end.playerBullets.length} plain player bullets; `
    + `brumvik-sim: ${native.ticks} ticks, score ${native.score}, lives ${native.lives}`);
  assert.deepEqual({ ticks: native.ticks, score: native.score, lives: native.lives },
    { ticks: end.tick, score: end.score, lives: end.lives });
  assertSoundsMatch(end.sounds, native);
});

// Every event of the game (as brumvik-sim counts them) started its effects, and only those.
function assertSoundsMatch(sounds, native) {
  assert.deepEqual(sounds, {
    'volley-spread': native.volleys.spread, 'volley-weave': native.volleys.weave,
    'volley-twin': native.volleys.twin,
    explosion: native.enemies.destroyed + native.enemies.rammed,
    hit: native.hits_taken, 'life-lost': native.hits_taken,
    'game-over': native.outcome === 'game over' ? 1 : 0, wave: native.waves,
  });
}

test('a ship at the top edge is drawn below the HUD, with its hit box while slow', async () => {
  await openTitle(`?seed=${SEED}`);
  await page.keyboard.press('Enter');
  await page.keyboard.down('ArrowUp');
  await page.waitForFunction(() => window.brumvik.view().py === 0, null, { timeout: 10000 });
  const fast = await snapshot();
  await page.keyboard.down('ShiftLeft');
  await page.waitForFunction(() => window.brumvik.slow);
  const slow = await snapshot();
  await page.keyboard.up('ShiftLeft');
  await page.keyboard.up('ArrowUp');
  await page.locator('#field').screenshot({ path: path.join(artifacts, 'web-top-edge.png') });
  assert.equal(slow.py, 0);
  assert.equal(fast.ship, PLAYER_COLOUR, 'the ship at y 0 is seen, not covered by the HUD');
  assert.notEqual(fast.hitBox, HIT_BOX_COLOUR, 'no hit box at full speed');
  assert.equal(slow.hitBox, HIT_BOX_COLOUR, 'the hit box is drawn while slow');
  assert.deepEqual(problems, []);
});

test('a high score outlives a reload of the page and its recording plays back', async () => {
  await openTitle(`?seed=${SEED}`);
  await page.keyboard.press('Enter');
  await page.keyboard.down('Space');
  await page.waitForFunction(() => window.brumvik.view().score > 0, null, { timeout: 20000 });
  await page.keyboard.up('Space');
  await page.keyboard.press('Escape');  // the pause, then the title
  await page.keyboard.press('Escape');
  const played = await snapshot();
  assert.equal(played.screen, 'title');

  await openTitle('');
  // Earlier tests' games may be in the table too (a game left counts, marked so).
  const entries = await page.evaluate(() => window.brumvik.highScores);
  const place = entries.findIndex((e) => e.ticks === played.tick && e.score === played.score);
  assert.ok(place >= 0, `the game left is in the table: ${JSON.stringify(entries)}`);
  assert.equal(entries[place].seed, SEED);
  assert.match(entries[place].date, /^\d{4}-\d\d-\d\d \d\d:\d\d$/);
  await page.locator('#field').screenshot({ path: path.join(artifacts, 'web-title.png') });

  await page.keyboard.press(`Digit${(place + 1) % 10}`);
  await page.waitForFunction(() => window.brumvik.screen === 'over', null, { timeout: 30000 });
  const watched = await snapshot();
  assert.equal(await page.evaluate(() => window.brumvik.watching), true);
  assert.deepEqual({ score: watched.score, tick: watched.tick, seed: watched.seed },
    { score: played.score, tick: played.tick, seed: SEED });
  assert.equal((await page.evaluate(() => window.brumvik.highScores)).length, entries.length,
    'watching adds no score');
  assert.deepEqual(problems, []);
});

test('holding Backspace rewinds, and the recording of the timeline played verifies in brumvik-sim', async () => {
  await openTitle(`?seed=${SEED}`);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.brumvik.screen === 'playing');
  await page.keyboard.down('Space');
  await page.keyboard.down('ArrowLeft');
  await page.waitForFunction(() => window.brumvik.view().tick >= 240, null, { timeout: 20000 });
  await page.keyboard.up('ArrowLeft');
  const before = await page.evaluate(() => window.brumvik.view().tick);
  await page.keyboard.down('Backspace');
  await page.waitForFunction(() => window.brumvik.rewound >= 90, null, { timeout: 20000 });
  await page.keyboard.up('Backspace');
  const back = await page.evaluate(() => ({ tick: window.brumvik.view().tick, rewound: window.brumvik.rewound }));
  assert.ok(back.tick <= before - 60, `rewound from frame ${before} to ${back.tick}`);
  await page.keyboard.down('ArrowRight');
  await page.waitForFunction((t) => window.brumvik.view().tick >= t + 150 || window.brumvik.screen !== 'playing',
    back.tick, { timeout: 20000 });
  await page.keyboard.press('KeyP');
  await page.keyboard.up('ArrowRight');
  await page.keyboard.up('Space');
  const end = await snapshot();
  assert.equal(recordedInputs(end.recording).length, end.tick, 'the recording holds the frames played, no more');
  assert.match(end.recording, /^checkpoints 60$/m);
  const file = path.join(artifacts, 'web-rewound.rec');
  fs.writeFileSync(file, end.recording);
  const native = simSummary(['--replay', file]);  // fails unless every checkpoint matches
  assert.deepEqual({ ticks: native.ticks, score: native.score, lives: native.lives },
    { ticks: end.tick, score: end.score, lives: end.lives });
  assert.deepEqual(problems, []);
});

test('a watched recording starts at any frame from the timeline slider', async () => {
  await openTitle(`?seed=${SEED}`);
  await page.keyboard.press('Enter');
  await page.keyboard.down('Space');
  await page.waitForFunction(() => window.brumvik.view().score > 0 && window.brumvik.view().tick > 200, null,
    { timeout: 20000 });
  await page.keyboard.up('Space');
  await page.keyboard.press('Escape');  // the pause, then the title
  await page.keyboard.press('Escape');
  const played = await snapshot();
  const entries = await page.evaluate(() => window.brumvik.highScores);
  const place = entries.findIndex((e) => e.ticks === played.tick && e.score === played.score);
  assert.ok(place >= 0);
  await page.keyboard.press(`Digit${(place + 1) % 10}`);
  await page.waitForFunction(() => window.brumvik.watching && window.brumvik.screen === 'playing');
  assert.equal(await page.isVisible('#timeline'), true);
  await page.keyboard.press('KeyP');
  for (const frame of [played.tick - 40, 7, 130]) {
    await page.evaluate((f) => window.brumvik.seekReplay(f), frame);
    assert.equal(await page.evaluate(() => window.brumvik.view().tick), frame);
  }
  await page.evaluate((f) => window.brumvik.seekReplay(f), played.tick - 20);
  await page.keyboard.press('KeyP');
  await page.waitForFunction(() => window.brumvik.screen === 'over', null, { timeout: 20000 });
  const watched = await snapshot();
  assert.deepEqual({ score: watched.score, tick: watched.tick }, { score: played.score, tick: played.tick });
  assert.deepEqual(problems, []);
});

test("the trained agent's best game plays in the page as in brumvik-sim, from a link or a file", async () => {
  const file = path.join(repo, 'examples/agents/best_game.txt');
  const native = simSummary(['--replay', file]);
  const text = fs.readFileSync(file, 'utf8');
  const frames = Number(/^frames (\d+)$/m.exec(text)[1]);
  await page.route('**/agent-best.rec', (route) => route.fulfill({ body: text, contentType: 'text/plain' }));
  for (const open of ['link', 'file']) {
    if (open === 'link') {
      // A link goes from loading straight to the recording, never by the title.
      await page.goto(`${server.url}?replay=agent-best.rec`);
    } else {
      await openTitle('');
      await page.setInputFiles('#open', file);
    }
    await page.waitForFunction(() => window.brumvik?.watching && window.brumvik.screen === 'playing', null,
      { timeout: 15000 });
    await page.keyboard.press('KeyP');
    await page.evaluate((f) => window.brumvik.seekReplay(f), frames - 30);
    assert.equal(await page.evaluate(() => window.brumvik.view().tick), frames - 30, open);
    await page.keyboard.press('KeyP');
    await page.waitForFunction(() => window.brumvik.screen === 'over', null, { timeout: 20000 });
    const watched = await snapshot();
    assert.deepEqual({ ticks: watched.tick, score: watched.score, lives: watched.lives },
      { ticks: native.ticks, score: native.score, lives: native.lives }, open);
  }
  await page.unroute('**/agent-best.rec');
  // Neither another site's file nor one the engine refuses is played: a file
  // that is no recording, one of another wave script, one whose run of inputs
  // is longer than any recording.
  await openTitle('?replay=https://example.com/game.rec');
  const otherScript = text.replace(/^(script "?default"? )[0-9a-f]{16}$/m, '$10123456789abcdef');
  assert.notEqual(otherScript, text);
  const tooLong = text.replace(/^inputs$/m, 'inputs\n0*4000000000');
  for (const [name, body] of [['notes.txt', 'hello'], ['other.rec', otherScript], ['long.rec', tooLong]]) {
    await page.setInputFiles('#open', { name, mimeType: 'text/plain', buffer: Buffer.from(body) });
    await page.waitForFunction((n) => window.brumvik.notice.startsWith(`cannot watch ${n}: `), name);
    assert.equal(await page.evaluate(() => window.brumvik.screen), 'title', name);
  }
  assert.deepEqual(problems, []);
});

test('a game controller starts a game, flies, fires and switches weapons', async () => {
  const padPage = await context.newPage();
  // A scripted controller in place of navigator.getGamepads.
  await padPage.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.testPad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0] };
    window.pressPad = (i, down) => { buttons[i] = { pressed: down, value: down ? 1 : 0 }; };
    navigator.getGamepads = () => [window.testPad];
  });
  await padPage.goto(`${server.url}?seed=${SEED}`);
  await padPage.waitForFunction(() => window.brumvik?.screen === 'title', null, { timeout: 15000 });
  const press = async (button, down) => padPage.evaluate(([b, d]) => window.pressPad(b, d), [button, down]);
  await press(9, true);  // Start
  await padPage.waitForFunction(() => window.brumvik.screen === 'playing');
  await press(9, false);
  await press(14, true);  // d-pad left
  await press(0, true);   // A: fire
  await padPage.waitForFunction(() => window.brumvik.view().px < 300);
  await press(14, false);
  await press(1, true);   // B: the next weapon
  await padPage.waitForFunction(() => window.brumvik.view().weapon === 1);
  await press(1, false);
  const s = await snapshot(padPage);
  await padPage.close();
  assert.equal(s.screen, 'playing');
  assert.ok(recordedInputs(s.recording).some((mask) => (mask & 16) !== 0), 'A fired');
  assert.ok(recordedInputs(s.recording).some((mask) => (mask & 1) !== 0), 'the d-pad flew left');
});

test('a touch drag flies the ship, firing all the while', async () => {
  const touchPage = await context.newPage();
  await touchPage.goto(`${server.url}?seed=${SEED}`);
  await touchPage.waitForFunction(() => window.brumvik?.screen === 'title', null, { timeout: 15000 });
  const cdp = await context.newCDPSession(touchPage);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  const box = await touchPage.locator('#field').boundingBox();
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x: box.x + x, y: box.y + y }] });
  // A tap on the title starts a game; then a finger drags 150 px left and 100 up.
  await touch('touchStart', 400, 500);
  await touch('touchEnd', 0, 0);
  await touchPage.waitForFunction(() => window.brumvik.screen === 'playing');
  await touch('touchStart', 400, 500);
  for (let i = 1; i <= 10; i++) await touch('touchMove', 400 - 15 * i, 500 - 10 * i);
  await touchPage.waitForFunction(() => window.brumvik.view().px < 270 && window.brumvik.view().py < 430,
    null, { timeout: 10000 });
  await touch('touchEnd', 0, 0);
  const s = await snapshot(touchPage);
  const shown = await touchPage.evaluate(() => !document.getElementById('touch').hidden);
  await touchPage.close();
  assert.ok(recordedInputs(s.recording).some((mask) => (mask & 16) !== 0), 'fire is automatic');
  assert.ok(shown, 'the weapon buttons are shown once the field is touched');
});

test('a kill holds the game a few frames, the clock running on, and its recording replays the same', async () => {
  for (const hitStop of ['on', 'off']) {
    await openTitle(`?seed=${SEED}${hitStop === 'off' ? '&hitstop=off' : ''}`);
    await page.click('#watch');
    await page.evaluate(() => { window.paintsAtStart = window.brumvik.paints; });
    // The bot's first kills come within a few seconds; the hold, just after.
    await page.waitForFunction(() => window.brumvik.view().score > 0, null, { timeout: 30000 });
    await page.waitForTimeout(300);
    const s = await page.evaluate(() => {
      const b = window.brumvik;
      return { clock: b.clock, held: b.held, hitStop: b.hitStop, tick: b.view().tick, score: b.view().score,
        paints: b.paints - window.paintsAtStart, recording: b.recording() };
    });
    assert.equal(s.hitStop, hitStop === 'on');
    if (hitStop === 'on') assert.ok(s.held >= 2, `a kill holds two frames at least (${s.held})`);
    else assert.equal(s.held, 0);
    assert.equal(s.tick, s.clock - s.held, 'every tick of the clock a game tick, but for those held');
    // The browser's own frames, about 60 a second: none shows a tick again.
    assert.ok(s.paints <= s.clock + 2, `${s.paints} paints for ${s.clock} ticks of the clock`);
    // Recordings are per tick: the same game, hit-stops or not.
    const file = path.join(artifacts, `web-hit-stop-${hitStop}.rec`);
    fs.writeFileSync(file, s.recording);
    const native = simSummary(['--replay', file]);
    assert.deepEqual({ ticks: native.ticks, score: native.score }, { ticks: s.tick, score: s.score });
  }
  assert.deepEqual(problems, []);
});

test('the bot button plays a game by itself, P pauses it and Escape goes back to the title', async () => {
  await openTitle('');
  await page.click('#watch');
  await page.waitForFunction(() => window.brumvik.view()?.tick > 45 || window.brumvik.screen === 'over');
  const s = await snapshot();
  assert.equal(s.bot, true);
  await page.locator('#field').screenshot({ path: path.join(artifacts, 'web-bot.png') });
  if (s.screen === 'playing' && s.invincible === 0) assert.equal(s.ship, PLAYER_COLOUR, 'the ship is drawn where the game has it');
  assert.ok(s.tick > 45 || s.screen === 'over', `the bot played ${s.tick} frames`);
  assert.match(s.seed, /^\d+$/, 'a seed drawn from the browser');
  assert.ok(recordedInputs(s.recording).some((mask) => (mask & 16) !== 0), 'the bot fired');

  await page.keyboard.press('KeyP');
  const paused = await snapshot();
  await page.waitForFunction(() => window.brumvik.audio === 'suspended');  // quiet while paused
  await page.waitForTimeout(300);
  assert.equal(paused.screen, 'paused');
  assert.equal((await snapshot()).tick, paused.tick, 'a paused game stands still');
  await page.keyboard.press('KeyP');
  await page.waitForFunction(() => window.brumvik.audio === 'running');
  await page.waitForTimeout(300);
  assert.ok((await snapshot()).tick > paused.tick, 'P plays on');
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => window.brumvik.screen), 'paused', 'Esc never leaves at once');
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => window.brumvik.screen), 'title');
  assert.deepEqual(problems, []);
});

test('an idle game ends on the game-over screen as in brumvik-sim, and Enter plays again', async () => {
  // The largest seed: both 32-bit halves reach the game.
  const seed = '18446744073709551615';
  await openTitle(`?seed=${seed}`);
  await page.keyboard.press('Enter');
  // The campaign's opening spares a ship that sits still for about half a minute.
  await page.waitForFunction(() => window.brumvik.view().lives < 3, null, { timeout: 90000 });
  await page.locator('#field').screenshot({ path: path.join(artifacts, 'web-hit.png') });
  await page.waitForFunction(() => window.brumvik.screen === 'over', null, { timeout: 30000 });
  const over = await snapshot();
  await page.locator('#field').screenshot({ path: path.join(artifacts, 'web-game-over.png') });
  assert.ok(over.lives <= 0, `no lives left (${over.lives})`);

  assert.equal(over.seed, seed);
  assert.match(over.recording, new RegExp(`^seed ${seed}$`, 'm'));
  const file = path.join(artifacts, 'web-idle.rec');
  fs.writeFileSync(file, over.recording);
  const native = simSummary(['--replay', file]);
  assert.equal(native.outcome, 'game over');
  assert.deepEqual({ ticks: native.ticks, score: native.score, lives: native.lives },
    { ticks: over.tick, score: over.score, lives: over.lives });
  assertSoundsMatch(over.sounds, native);
  assert.equal(await page.evaluate(() => window.brumvik.audio), 'running', 'audio started by the key press');

  await page.waitForTimeout(200);
  assert.equal((await snapshot()).tick, over.tick, 'nothing moves after the game is over');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.brumvik.screen === 'playing');
  assert.deepEqual(problems, []);
});

// The display's refresh rate, replaced by a timer: the game must still play
// 60 frames per second of page time.
for (const hz of [30, 144]) {
  test(`on a ${hz} Hz display the game still plays 60 frames per second`, async () => {
    const display = await context.newPage();
    await display.addInitScript((rate) => {
      window.requestAnimationFrame = (callback) => setTimeout(() => callback(performance.now()), 1000 / rate);
    }, hz);
    await display.goto(server.url);
    await display.waitForFunction(() => window.brumvik?.screen === 'title', null, { timeout: 15000 });
    await display.click('#watch');
    const read = () => display.evaluate(() => ({
      now: performance.now(), frames: window.brumvik.frames, clock: window.brumvik.clock, paints: window.brumvik.paints,
    }));
    await display.waitForTimeout(300);
    const first = await read();
    await display.waitForTimeout(2000);
    const last = await read();
    await display.close();
    const expected = (last.now - first.now) / FRAME_MS;
    const played = last.frames - first.frames;
    assert.ok(played > expected * 0.8 && played <= expected + 2,
      `${played} frames in ${(last.now - first.now).toFixed(0)} ms at ${hz} Hz, about ${expected.toFixed(0)} expected`);
    // Faster than the ticks, frames are painted between them; slower, a paint shows every tick it can.
    const painted = last.paints - first.paints;
    const ticks = last.clock - first.clock;
    if (hz > 60) assert.ok(painted > 1.5 * ticks, `${painted} paints for ${ticks} ticks at ${hz} Hz`);
    else assert.ok(painted <= ticks, `${painted} paints for ${ticks} ticks at ${hz} Hz`);
  });
}

// A page of this size with touch (fingers at once), at the title screen.
async function phoneAtTitle(width, height, fingers = 1) {
  const phone = await context.newPage();
  await phone.setViewportSize({ width, height });
  const cdp = await context.newCDPSession(phone);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: fingers });
  await phone.goto(`${server.url}?seed=${SEED}`);
  await phone.waitForFunction(() => window.brumvik?.screen === 'title', null, { timeout: 15000 });
  return { phone, cdp };
}

test('on a phone the page fits the screen upright and sideways, and a drag flies the ship', async () => {
  for (const [width, height] of [[390, 844], [844, 390]]) {
    const { phone, cdp } = await phoneAtTitle(width, height);
    const box = await phone.locator('#field').boundingBox();
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: type === 'touchEnd' ? [] : [{ x: box.x + x, y: box.y + y }] });
    await touch('touchStart', box.width / 2, box.height * 0.8);
    await touch('touchEnd', 0, 0);
    await phone.waitForFunction(() => window.brumvik.screen === 'playing');
    // Every element shown lies inside the viewport, the touch buttons included.
    const outside = await phone.evaluate(() => [...document.querySelectorAll('main *')]
      .filter((e) => e.getClientRects().length > 0)
      .map((e) => ({ id: e.id || e.tagName, r: e.getBoundingClientRect() }))
      .filter(({ r }) => r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5)
      .map(({ id, r }) => `${id} at ${Math.round(r.left)},${Math.round(r.top)}-${Math.round(r.right)},${Math.round(r.bottom)}`));
    assert.deepEqual(outside, [], `${width} x ${height}`);
    assert.equal(await phone.isVisible('#pause'), true, 'an on-screen pause');
    if (width < height) assert.ok(box.width >= width - 1, `the field is as wide as the screen (${box.width})`);
    else assert.ok(box.height >= height * 0.95, `the field is as tall as the screen (${box.height})`);
    await phone.screenshot({ path: path.join(artifacts, `web-phone-${width}x${height}.png`) });
    // A drag flies the ship the way the finger goes; Pause pauses.
    const before = await phone.evaluate(() => window.brumvik.view());
    await touch('touchStart', box.width / 2, box.height * 0.8);
    for (let i = 1; i <= 10; i++) await touch('touchMove', box.width / 2 - 6 * i, box.height * 0.8);
    await phone.waitForFunction((px) => window.brumvik.view().px < px - 60, before.px, { timeout: 10000 });
    await touch('touchEnd', 0, 0);
    await phone.click('#pause');
    assert.equal(await phone.evaluate(() => window.brumvik.screen), 'paused');
    await phone.close();
  }
});

// The view as it stands after the next frame played: the ship, and how many
// frames it took (1, or 2 when one paint caught up two).
function afterAFrame(p) {
  return p.evaluate(() => new Promise((resolve) => {
    const from = window.brumvik.frames;
    const wait = () => {
      if (window.brumvik.frames === from) return requestAnimationFrame(wait);
      const v = window.brumvik.view();
      return resolve({ px: v.px, py: v.py, frames: window.brumvik.frames - from });
    };
    wait();
  }));
}

test('on a phone the ship follows a drag 1:1 from the next frame, the finger kept where it rests', async (t) => {
  for (const [width, height] of [[390, 844], [844, 390]]) {
    const { phone, cdp } = await phoneAtTitle(width, height);
    const box = await phone.locator('#field').boundingBox();
    // Field pixels per page pixel, across and down.
    const scale = await phone.evaluate(() => {
      const c = document.getElementById('field');
      const r = c.getBoundingClientRect();
      return { x: c.width / r.width, y: c.height / r.height };
    });
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: type === 'touchEnd' ? [] : [{ x: box.x + x, y: box.y + y }] });
    await touch('touchStart', box.width / 2, box.height * 0.8);
    await touch('touchEnd', 0, 0);
    await phone.waitForFunction(() => window.brumvik.screen === 'playing');

    // The thumb goes down near the bottom, well below the ship.
    const finger = { x: box.width * 0.6, y: box.height * 0.96 };
    await touch('touchStart', finger.x, finger.y);
    const start = await afterAFrame(phone);
    const offset = { x: finger.x * scale.x - start.px, y: finger.y * scale.y - start.py };
    assert.ok(offset.y > 40, `the finger rests below the ship (${offset.y.toFixed(1)} field px)`);
    let ship = start;
    for (const [dx, dy] of [[-20, -15], [35, 5], [-17.5, 12], [0, -40], [22, 22]]) {
      finger.x += dx;
      finger.y += dy;
      await touch('touchMove', finger.x, finger.y);
      const moved = await afterAFrame(phone);
      const where = `${width} x ${height}, a drag of ${dx}, ${dy} page px after ${moved.frames} frame(s)`;
      assert.ok(Math.abs(moved.px - ship.px - dx * scale.x) <= 1, `${where}: the ship moved ${moved.px - ship.px} across`);
      assert.ok(Math.abs(moved.py - ship.py - dy * scale.y) <= 1, `${where}: the ship moved ${moved.py - ship.py} down`);
      assert.ok(Math.abs(finger.x * scale.x - moved.px - offset.x) <= 1
        && Math.abs(finger.y * scale.y - moved.py - offset.y) <= 1, `${where}: the finger's offset is kept`);
      ship = moved;
    }
    await touch('touchEnd', 0, 0);
    // The steered game so far plays again the same in brumvik-sim.
    const end = await phone.evaluate(() => {
      const v = window.brumvik.view();
      return { recording: window.brumvik.recording(), ticks: v.tick, score: v.score, px: v.px, py: v.py };
    });
    await phone.close();
    t.diagnostic(`${width} x ${height}: ${scale.x.toFixed(3)} field px a page px, finger ${offset.x.toFixed(1)}, `
      + `${offset.y.toFixed(1)} from the ship`);
    assert.match(end.recording, /^steering$/m, 'the targets are recorded');
    const file = path.join(artifacts, `web-steered-${width}x${height}.rec`);
    fs.writeFileSync(file, end.recording);
    const native = simSummary(['--replay', file]);
    assert.deepEqual({ ticks: native.ticks, score: native.score },
      { ticks: end.ticks, score: end.score });
    // And watched on the page, the ship goes where the finger took it.
    await openTitle('');
    await page.setInputFiles('#open', file);
    await page.waitForFunction(() => window.brumvik.watching && window.brumvik.screen === 'over', null, { timeout: 20000 });
    const watched = await page.evaluate(() => window.brumvik.view());
    assert.deepEqual({ ticks: watched.tick, score: watched.score, px: watched.px, py: watched.py },
      { ticks: end.ticks, score: end.score, px: end.px, py: end.py });
  }
  assert.deepEqual(problems, []);
});

test('the last finger down steers, and the one still down takes over when it lifts', async () => {
  const { phone, cdp } = await phoneAtTitle(390, 844, 2);
  const box = await phone.locator('#field').boundingBox();
  const scale = await phone.evaluate(() => {
    const c = document.getElementById('field');
    return c.width / c.getBoundingClientRect().width;
  });
  // Each call gives fingers (id, x, y in the field's box): those down for touchStart and
  // touchMove, those lifted for touchEnd (none: all).
  const touch = (type, ...fingers) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: fingers.map(([id, x, y]) => ({ id, x: box.x + x, y: box.y + y })),
  });
  await touch('touchStart', [0, 195, 250]);
  await touch('touchEnd');
  await phone.waitForFunction(() => window.brumvik.screen === 'playing');
  await touch('touchStart', [1, 200, 280]);
  let ship = await afterAFrame(phone);
  const steps = [
    [() => touch('touchMove', [1, 180, 280]), -20],
    [() => touch('touchStart', [1, 180, 280], [2, 300, 240]), 0],  // a second finger: its own drag
    [() => touch('touchMove', [1, 180, 280], [2, 312, 240]), 12],
    [() => touch('touchMove', [1, 150, 280], [2, 312, 240]), 0],  // the first no longer steers
    [() => touch('touchEnd', [2, 312, 240]), 0],  // the second lifts: the first takes over
    [() => touch('touchMove', [1, 140, 280]), -10],
  ];
  for (const [act, dx] of steps) {
    await act();
    const moved = await afterAFrame(phone);
    assert.ok(Math.abs(moved.px - ship.px - dx * scale) <= 1, `moved ${moved.px - ship.px}, expected ${dx * scale}`);
    ship = moved;
  }
  await touch('touchEnd');
  await phone.close();
  assert.deepEqual(problems, []);
});
