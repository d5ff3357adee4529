// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//
// The page's frame pacer on a fake animation clock at several display rates,
// its hit-stop holds and the frames drawn between two ticks, as the desktop
// game's (hosts/desktop/tests/pacing_test.cpp).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  FramePacer, HIT_HOLD_FRAMES, HitStop, KILL_HOLD_FRAMES, KILL_HOLD_GAP_TICKS, LAST_LIFE_HOLD_FRAMES,
  MULTI_KILL_HOLD_FRAMES, blended, holdFrames,
} from '../site/js/pacing.js';

// `seconds` of animation frames at `hz`, each up to `jitter` of a frame off
// (a fixed sequence); the last lands on the second exactly.
function run(hz, seconds, jitter = 0) {
  const pacer = new FramePacer(0);
  let lcg = 12345;
  const frames = [];
  const count = hz * seconds;
  for (let k = 1; k <= count; k++) {
    lcg = (Math.imul(lcg, 1664525) + 1013904223) >>> 0;
    const wobble = k === count ? 0 : jitter * ((lcg / 2 ** 32) - 0.5) * 2;
    frames.push(pacer.advance(((k + wobble) * 1000) / hz));
  }
  return frames;
}

const sum = (frames) => frames.reduce((n, f) => n + f.ticks, 0);

test('every second of the clock is 60 ticks at 60, 120, 144 and 50 Hz, fractions in [0, 1)', () => {
  for (const hz of [60, 120, 144, 50]) {
    const frames = run(hz, 10);
    for (let s = 1; s <= 10; s++) assert.equal(sum(frames.slice(0, s * hz)), 60 * s, `${hz} Hz, ${s} s`);
    for (const f of frames) assert.ok(f.fraction >= 0 && f.fraction < 1, `${hz} Hz: ${f.fraction}`);
  }
});

test('at 60 Hz each frame runs one tick through jitter, never blended', () => {
  for (const jitter of [0, 0.06, 0.2]) {
    run(60, 30, jitter).forEach((f, i) => {
      assert.equal(f.ticks, 1, `jitter ${jitter}, frame ${i}`);
      assert.equal(f.blend, false);
    });
  }
});

test('faster displays get frames between ticks, never the same one twice', () => {
  for (const hz of [120, 144]) {
    const shown = new Set();
    let ticks = 0;
    run(hz, 5, 0.05).slice(8).forEach((f, i) => {
      ticks += f.ticks;
      assert.ok(f.blend && f.ticks <= 1, `${hz} Hz frame ${i}`);
      const key = `${ticks}:${f.fraction}`;
      assert.ok(!shown.has(key), `${hz} Hz frame ${i} shows ${key} again`);
      shown.add(key);
    });
  }
});

test('a stall runs one tick, not a flood', () => {
  const pacer = new FramePacer(0);
  assert.equal(pacer.advance(1000 / 60).ticks, 1);
  assert.equal(pacer.advance(3000).ticks, 1);
  assert.equal(pacer.advance(3000 + 1000 / 60).ticks, 1);
});

const ev = (kind, slot = 0) => ({ kind, slot, pattern: 0, x: 0, y: 0 });

test('hit-stops scale with what happened and kills do not hold again at once', () => {
  const cases = [
    ['nothing', [ev('volley')], 3, -1, 0],
    ['a kill', [ev('destroyed')], 3, -1, KILL_HOLD_FRAMES],
    ['two kills', [ev('destroyed', 1), ev('destroyed', 2)], 3, -1, MULTI_KILL_HOLD_FRAMES],
    ['a bomb', [ev('bomb')], 3, -1, MULTI_KILL_HOLD_FRAMES],
    ['a hit', [ev('playerHit', -1)], 2, -1, HIT_HOLD_FRAMES],
    ['the last life', [ev('playerHit', -1), ev('gameOver')], 0, -1, LAST_LIFE_HOLD_FRAMES],
    ['a kill just after a hold', [ev('destroyed')], 3, 95, 0],
    ['a kill once the gap is over', [ev('destroyed')], 3, 100 - KILL_HOLD_GAP_TICKS, KILL_HOLD_FRAMES],
    ['a hit just after a hold', [ev('playerHit', -1)], 2, 99, HIT_HOLD_FRAMES],
  ];
  for (const [what, events, lives, last, frames] of cases) {
    assert.equal(holdFrames(events, { tick: 100, lives }, last), frames, what);
  }
  const stop = new HitStop();
  stop.afterTick([ev('playerHit', -1)], { tick: 40, lives: 2 });
  for (let i = 1; i <= HIT_HOLD_FRAMES; i++) assert.ok(stop.hold() && stop.held === i);
  assert.equal(stop.hold(), false);
  stop.afterTick([ev('destroyed')], { tick: 41, lives: 2 });
  assert.equal(stop.hold(), false);
});

function view() {
  const bullets = () => new Int32Array(128);
  const v = {
    tick: 10, px: 300, py: 400, respawn: 0,
    enemies: Array.from({ length: 24 }, () => ({ active: 0, x: 0, y: 0, spawnPattern: 0 })),
    pbKind: bullets(), pbX: bullets(), pbY: bullets(), ebActive: bullets(), ebX: bullets(), ebY: bullets(),
  };
  v.enemies[0] = { active: 1, x: 100, y: 50, spawnPattern: 3 };
  v.enemies[1] = { active: 1, x: 200, y: 60, spawnPattern: 3 };
  v.ebActive[0] = 1; v.ebX[0] = 150; v.ebY[0] = 150;
  v.pbKind[0] = 1; v.pbX[0] = 318; v.pbY[0] = 380;
  v.pbKind[1] = 1; v.pbX[1] = 700; v.pbY[1] = 10;
  return v;
}

test('frames between ticks move what moved part of the way, and nothing that appeared or vanished', () => {
  const previous = view();
  const current = view();
  current.tick = 11;
  current.px += 6;
  current.enemies[0] = { ...current.enemies[0], y: 54 };
  current.enemies[1] = { ...current.enemies[1], x: 600 };  // a new enemy in slot 1
  current.ebX[0] += 10; current.ebY[0] += 10;
  current.pbY[0] -= 12;
  current.ebActive[1] = 1; current.ebX[1] = 400; current.ebY[1] = 100;  // a new bullet
  current.pbX[1] = 20; current.pbY[1] = 500;  // a slot freed and taken again far off
  const half = blended(previous, current, [ev('spawned', 1)], 0.5);
  assert.deepEqual([half.px, half.py, half.enemies[0].y, half.enemies[1].x], [303, 400, 52, 600]);
  assert.deepEqual([half.ebX[0], half.ebY[0], half.pbY[0]], [155, 155, 374]);
  assert.deepEqual([half.ebX[1], half.ebY[1], half.pbX[1], half.pbY[1]], [400, 100, 20, 500]);
  assert.equal(half.tick, 11);
  assert.equal(current.px, 306, 'the game\'s own view is left alone');
  const start = blended(previous, current, [], 0);
  assert.deepEqual([start.px, start.enemies[0].y], [300, 50]);
});
