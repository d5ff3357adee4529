// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The WebAssembly build plays the same games as the native one: the library
// on scripted games with every pattern, and whole games of the reference game
// flown by the bot, against brumvik-sim.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { WASI } from 'node:wasi';

import { Engine } from '../site/js/engine.js';
import { lockstepNative, lockstepWasm, mustExist, simSummary, site } from './paths.mjs';

const LOCKSTEP = { firstSeed: 1, seeds: 30, ticks: 3000 };
const BOT_GAMES = { firstSeed: 1, games: 4, tickLimit: 30000 };

function runWasm(file, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brumvik-lockstep-'));
  const out = path.join(dir, 'out.txt');
  const fd = fs.openSync(out, 'w');
  const wasi = new WASI({ version: 'preview1', args: ['lockstep', ...args], stdout: fd, returnOnExit: true });
  const module = new WebAssembly.Module(fs.readFileSync(file));
  const instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: wasi.wasiImport });
  const code = wasi.start(instance);
  fs.closeSync(fd);
  assert.equal(code, 0);
  const text = fs.readFileSync(out, 'utf8');
  fs.rmSync(dir, { recursive: true });
  return text;
}

// "seed seen saved" per line: what the host sees, and the saved world with its doubles.
function parse(text) {
  return text.trim().split('\n').map((line) => {
    const [seed, seen, saved] = line.split(' ');
    return { seed, seen, saved };
  });
}

test('the library in wasm plays scripted games exactly as natively', (t) => {
  const args = [LOCKSTEP.firstSeed, LOCKSTEP.seeds, LOCKSTEP.ticks].map(String);
  const native = parse(execFileSync(mustExist(lockstepNative, 'native lockstep'), args, { encoding: 'utf8' }));
  const wasm = parse(runWasm(mustExist(lockstepWasm, 'wasm lockstep'), args));
  assert.equal(wasm.length, LOCKSTEP.seeds);
  assert.deepEqual(wasm.map((r) => [r.seed, r.seen]), native.map((r) => [r.seed, r.seen]));
  // The library computes its own correctly rounded sines, cosines and arc
  // tangents, so the saved worlds agree to the last bit of every double.
  const differing = wasm.filter((r, i) => r.saved !== native[i].saved).map((r) => r.seed);
  t.diagnostic(`${LOCKSTEP.seeds} games of ${LOCKSTEP.ticks} ticks: drawn state equal in all; `
    + `saved worlds differ in ${differing.length}`);
  assert.deepEqual(differing, [], 'saved worlds differ from native ones');
});

test('whole bot games in the page module end as in brumvik-sim', async (t) => {
  const engine = await Engine.load(fs.readFileSync(mustExist(path.join(site, 'brumvik.wasm'), 'the page module')));
  for (let seed = BOT_GAMES.firstSeed; seed < BOT_GAMES.firstSeed + BOT_GAMES.games; seed++) {
    engine.newGame(BigInt(seed));
    while (engine.view().tick < BOT_GAMES.tickLimit && engine.step(engine.botInput()));
    const v = engine.view();
    const native = simSummary(['--seed', String(seed), '--ticks', String(BOT_GAMES.tickLimit)]);
    t.diagnostic(`seed ${seed}: ${v.tick} ticks, score ${v.score}, lives ${v.lives}, wave ${v.wave}`);
    assert.deepEqual({ seed, ticks: v.tick, score: v.score, lives: v.lives },
      { seed, ticks: native.ticks, score: native.score, lives: native.lives });
  }
});
