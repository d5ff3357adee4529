// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Plays the lockstep harness's scripted games (web/tools/lockstep.c) through
// the installed brumvik package and prints, per seed, the hash of what the
// host sees and of the saved world: the same lines as the C program.
// Usage (Node): node dist/main.js [first_seed] [seeds] [ticks] [bench]
// With bench, plays without hashing and prints nanoseconds per tick (best of 5).
// In a browser, import playAll() and call it with the same arguments.
import { Brumvik, BrumvikError, ClassicGame, Gone, Keys, MAX_BULLETS, MAX_ENEMIES, MAX_INVINCIBLE_TICKS, ENEMY_FIELDS, VERSION } from 'brumvik';

const SPAWN_EVERY = 25;
const PLAYER_SPEED = 5;
const FNV_OFFSET = 1469598103934665603n; // as the C harness has it
const FNV_PRIME = 0x100000001b3n;
const MASK = 0xffffffffffffffffn;

function fnvBytes(h: bigint, bytes: Uint8Array): bigint {
  for (const b of bytes) h = ((h ^ BigInt(b)) * FNV_PRIME) & MASK;
  return h;
}

function fnvInts(h: bigint, values: Int32Array | number[]): bigint {
  const words = values instanceof Int32Array ? values : Int32Array.from(values);
  return fnvBytes(h, new Uint8Array(words.buffer, words.byteOffset, words.byteLength));
}

// The script's own generator, apart from the library's.
function scriptNext(s: { value: number }): number {
  s.value = (Math.imul(s.value, 1664525) + 1013904223) >>> 0;
  return s.value >>> 8;
}

function play(brumvik: Brumvik, seed: number, ticks: number, hash = true): string {
  const world = brumvik.createWorld();
  const host = brumvik.createHost();
  host.lives = 1000000;
  const script = { value: (Math.imul(seed >>> 0, 2654435761) + 1) >>> 0 };
  let seen = FNV_OFFSET;
  world.seedRandom(seed);
  world.initGameSession();
  for (let t = 0; t < ticks; t++) {
    if (t % SPAWN_EVERY === 0) {
      const movePattern = scriptNext(script) % 17;
      const aiType = scriptNext(script) % 9;
      const shotPattern = scriptNext(script) % 8;
      const x = 40 + (scriptNext(script) % 720);
      world.orderSpawnEnemy(host, { aiType, movePattern, x, y: -20, shotPattern });
    }
    const keys = (scriptNext(script) % 32) | Keys.fire;
    const weapon = Math.floor(t / 300) % 3;
    world.movePlayerAndShoot(host, keys, PLAYER_SPEED, weapon);
    world.updateGameObjects(host, 1 + (Math.floor(t / 500) % 5), weapon);
    const render = world.getRenderData();
    if (!hash) continue;
    seen = fnvInts(seen, host.enemies.subarray(0, MAX_ENEMIES * ENEMY_FIELDS));
    seen = fnvInts(seen, [host.score, host.lives]);
    seen = fnvInts(fnvInts(fnvInts(seen, render.ebActive), render.ebX), render.ebY);
  }
  // Timed, the game is its ticks alone, as playRaw() plays it: no save.
  const saved = hash ? fnvBytes(FNV_OFFSET, world.save()) : 0n;
  world.dispose();
  host.dispose();
  const hex = (h: bigint) => h.toString(16).padStart(16, '0');
  return `${seed} ${hex(seen)} ${hex(saved)}`;
}

// Every kill the score counts is one the tick events report.
function checkEvents(brumvik: Brumvik): number {
  const world = brumvik.createWorld();
  const host = brumvik.createHost();
  world.seedRandom(5);
  world.initGameSession();
  let destroyed = 0;
  for (let t = 0; t < 1500; t++) {
    if (t % 30 === 0) world.orderSpawnEnemy(host, { aiType: 0, movePattern: 1, x: 100 + (t % 600), y: 20, shotPattern: 0 });
    const before = host.score;
    world.movePlayerAndShoot(host, Keys.fire | ((t * 7) % 16), 5, 2);
    world.updateGameObjects(host, 0, 2);
    const kills = world.getTickEvents().gone.filter((g) => g.cause === Gone.destroyed).length;
    if (host.score - before !== 100 * kills) throw new Error(`tick events disagree with the score at tick ${t}`);
    destroyed += kills;
  }
  // A copy through a save hashes alike and differs in no value; a step apart, it does.
  const copy = brumvik.createWorld();
  copy.load(world.save());
  if (copy.hash() !== world.hash() || brumvik.diffSaves(copy.save(), world.save()).differing !== 0) {
    throw new Error('a loaded copy differs from its world');
  }
  copy.seedRandom(6);
  if (copy.hash() === world.hash() || brumvik.diffSaves(copy.save(), world.save()).differing === 0) {
    throw new Error('a reseeded copy hashes as its world');
  }
  copy.dispose();
  world.dispose();
  host.dispose();
  return destroyed;
}

// Spawning by field name places what the positional call places; the
// built-in world saves, loads and reports as a world does; the plain code
// can be chosen and left.
function checkNewCalls(brumvik: Brumvik): void {
  const world = brumvik.createWorld();
  const [byName, byOrder] = [brumvik.createHost(), brumvik.createHost()];
  if (world.spawnEnemy(byName, { x: 400, y: -30, movePattern: 3, aiType: 5, shotPattern: 1 }) !== 0) {
    throw new Error('spawning by field name took another slot');
  }
  world.orderSpawnEnemy(byOrder, { aiType: 5, movePattern: 3, x: 400, y: -30, shotPattern: 1 });
  if (byName.enemies.join() !== byOrder.enemies.join()) throw new Error('spawning by field name placed another enemy');
  if (world.spawnEnemy(byName, {}) !== 1 || byName.enemy(1).movePattern !== 0) throw new Error('an empty spec is not all zero');
  world.seedRandom(3);
  brumvik.classic.load(world.save());
  if (brumvik.classic.hash() !== world.hash()) throw new Error('the built-in world loaded another state');
  if (brumvik.classic.getTickEvents().shipHitBy !== -1) throw new Error('a load did not report a quiet tick');
  let refused = false;
  try { brumvik.classic.load(new Uint8Array(16)); } catch { refused = true; }
  if (!refused) throw new Error('the built-in world loaded 16 zero bytes');
  if (brumvik.versionString() !== VERSION) throw new Error(`the module is ${brumvik.versionString()}, not ${VERSION}`);
  const [major, minor, patch] = VERSION.split('.').map(Number);
  if (brumvik.version() !== major * 10000 + minor * 100 + patch) throw new Error('the version number disagrees');
  const shield = brumvik.createWorld();
  const still = brumvik.createHost();
  shield.orderSpawnEnemy(still, { aiType: 0, movePattern: 13, x: 400, y: 300, shotPattern: 0 }); // rings of 8
  do shield.updateGameObjects(still, 0, 0); while (shield.getTickEvents().enemyBulletsFired === 0);
  if (shield.clearEnemyBullets(400, 300, 10) !== 0 || shield.clearEnemyBullets(0, 0, -1) !== 8) {
    throw new Error('clearing the enemy bullets freed another number');
  }
  shield.setInvincible(MAX_INVINCIBLE_TICKS + 5);
  const acts = shield.getHostActions();
  if (acts.enemyBulletsCleared !== 8 || acts.invincibleSet !== MAX_INVINCIBLE_TICKS) {
    throw new Error(`the host actions read ${JSON.stringify(acts)}`);
  }
  shield.dispose();
  still.dispose();
  const paths = brumvik.codePaths;
  brumvik.keepPlainCode(true);
  if (brumvik.codePaths !== 0) throw new Error('the plain code was not chosen');
  brumvik.keepPlainCode(false);
  if (brumvik.codePaths !== paths) throw new Error('the best code did not come back');
  world.dispose();
  byName.dispose();
  byOrder.dispose();
}

// The 1.0 interface (the world keeping its host's values, spawnEnemy, update,
// renderData, ClassicGame) still plays the same game as the host-owned one.
function checkOldNames(brumvik: Brumvik): void {
  const world = brumvik.createWorld();
  const host = brumvik.createHost();
  const old: ClassicGame = brumvik.classic;
  world.seedRandom(9);
  world.initGameSession();
  old.seedRandom(9);
  old.initGameSession();
  for (let t = 0; t < 600; t++) {
    if (t % 40 === 0) {
      const spawn = { aiType: t % 8, movePattern: Math.floor(t / 40) % 17, x: 60 + (t % 600), y: -20, shotPattern: 3 };
      world.orderSpawnEnemy(host, spawn);
      old.spawnEnemy(spawn);
    }
    world.movePlayerAndShoot(host, Keys.fire | ((t * 7) % 16), 5, 0);
    old.movePlayerAndShoot(Keys.fire | ((t * 7) % 16), 5, 0);
    world.updateGameObjects(host, 2, 0);
    old.update(2, 0);
    if (old.renderData().ebX.join() !== world.getRenderData().ebX.join()) {
      throw new Error(`the 1.0 interface drew another game at tick ${t}`);
    }
  }
  if (world.hash() !== old.hash() || host.score !== old.score || host.score === 0) {
    throw new Error('the 1.0 interface played another game');
  }
  world.dispose();
  host.dispose();
}

// Misuse is refused with the package's errors, in the order the arguments
// are read, and the views stay good when the module's memory grows.
function checkMisuse(brumvik: Brumvik): void {
  const refused = (what: string, run: () => unknown, kind: new (...args: never[]) => Error, text: string) => {
    try {
      run();
    } catch (e) {
      if (e instanceof kind && e.message.includes(text)) return;
      throw new Error(`${what}: refused with ${e}, not a ${kind.name} saying '${text}'`);
    }
    throw new Error(`${what} was not refused`);
  };
  const world = brumvik.createWorld();
  const host = brumvik.createHost();
  refused('a fractional speed', () => world.movePlayerAndShoot(host, 0, 2.5, 0), RangeError, 'speed must be a whole number');
  refused('a difficulty past int32', () => world.updateGameObjects(host, 2 ** 31, 0), RangeError, 'difficulty');
  refused('a fractional px', () => { host.px = 0.5; }, RangeError, 'px must be');
  world.seedRandom(4);
  world.initGameSession();
  world.orderSpawnEnemy(host, { aiType: 1, movePattern: 2, x: 300, y: 40, shotPattern: 0 });
  for (let t = 0; t < 60; t++) {
    world.movePlayerAndShoot(host, Keys.fire | Keys.left, 5, 1);
    world.updateGameObjects(host, 3, 1);
  }
  const drawn = world.getRenderData();
  const [pbY, ebX, px, enemies] = [drawn.pbY.join(), drawn.ebX.join(), host.px, host.enemies.join()];
  const memory = (brumvik as unknown as { wasm: RawExports }).wasm.memory;
  const size = memory.buffer.byteLength;
  const big = new Uint8Array(16 << 20);
  refused('16 MB that are no save', () => brumvik.diffSaves(big, big), BrumvikError, 'status');
  if (memory.buffer.byteLength === size) throw new Error('the module memory did not grow');
  const again = world.getRenderData();
  if (again.pbY.length !== MAX_BULLETS || again.pbY.join() !== pbY || again.ebX.join() !== ebX ||
      host.px !== px || host.enemies.join() !== enemies) {
    throw new Error('the views read other values once the memory grew');
  }
  world.dispose();
  refused('a tick of a disposed world', () => world.updateGameObjects(host, 2 ** 31, 0), Error, 'world has been disposed');
  refused('the render data of a disposed world', () => world.getRenderData(), Error, 'world has been disposed');
  host.dispose();
  refused('a disposed host', () => host.px, Error, 'object has been disposed');
  refused('a tick with a disposed host', () => brumvik.classic.updateGameObjects(host, 0, 0), Error, 'object has been disposed');
  refused('a classic difficulty past int32', () => brumvik.classic.updateGameObjects(host, 0.5, 0), RangeError, 'difficulty');
}

export async function playAll(first: number, seeds: number, ticks: number, wasm?: URL | string): Promise<string[]> {
  const brumvik = await Brumvik.load(wasm);
  if (checkEvents(brumvik) === 0) throw new Error('no enemy was destroyed in the events check');
  checkOldNames(brumvik);
  checkNewCalls(brumvik);
  checkMisuse(brumvik);
  const lines = [];
  for (let seed = first; seed < first + seeds; seed++) lines.push(play(brumvik, seed, ticks));
  return lines;
}

// The same game as play() without hashing, through raw calls into the module
// the package loaded: what the package's own cost is measured against.
interface RawExports {
  memory: WebAssembly.Memory;
  malloc(size: number): number;
  free(at: number): void;
  BrumvikCreateWorld(): number;
  BrumvikDestroyWorld(w: number): void;
  BrumvikSeedRandom(w: number, seed: bigint): void;
  BrumvikInitGameSession(w: number): void;
  BrumvikOrderSpawnEnemy(w: number, e: number, n: number, ai: number, mp: number, x: number, y: number, sp: number): void;
  BrumvikMovePlayerAndShoot(w: number, keys: number, px: number, py: number, speed: number, cd: number, weapon: number): void;
  BrumvikUpdateGameObjects(w: number, e: number, n: number, d: number, px: number, py: number, score: number, lives: number, weapon: number): void;
  BrumvikGetRenderData(w: number, inv: number, a: number, b: number, c: number, d: number, e: number, f: number): void;
}

function playRaw(brumvik: Brumvik, seed: number, ticks: number): void {
  const raw = (brumvik as unknown as { wasm: RawExports }).wasm;
  const slots = 128;
  const block = raw.malloc(4 * (8 + MAX_ENEMIES * ENEMY_FIELDS + 6 * slots));
  const [px, py, cooldown, score, lives, invincible] = [0, 4, 8, 12, 16, 20].map((o) => block + o);
  const enemies = block + 32;
  const render = [0, 1, 2, 3, 4, 5].map((i) => enemies + 4 * MAX_ENEMIES * ENEMY_FIELDS + i * 4 * slots);
  new Uint8Array(raw.memory.buffer, block, 4 * (8 + MAX_ENEMIES * ENEMY_FIELDS + 6 * slots)).fill(0);
  const host = new Int32Array(raw.memory.buffer, block, 8);
  host[0] = 380;
  host[1] = 500;
  host[4] = 1000000;
  const w = raw.BrumvikCreateWorld();
  const script = { value: (Math.imul(seed >>> 0, 2654435761) + 1) >>> 0 };
  raw.BrumvikSeedRandom(w, BigInt(seed));
  raw.BrumvikInitGameSession(w);
  for (let t = 0; t < ticks; t++) {
    if (t % SPAWN_EVERY === 0) {
      const movePattern = scriptNext(script) % 17;
      const aiType = scriptNext(script) % 9;
      const shotPattern = scriptNext(script) % 8;
      const x = 40 + (scriptNext(script) % 720);
      raw.BrumvikOrderSpawnEnemy(w, enemies, MAX_ENEMIES, aiType, movePattern, x, -20, shotPattern);
    }
    const keys = (scriptNext(script) % 32) | Keys.fire;
    const weapon = Math.floor(t / 300) % 3;
    raw.BrumvikMovePlayerAndShoot(w, keys, px, py, PLAYER_SPEED, cooldown, weapon);
    raw.BrumvikUpdateGameObjects(w, enemies, MAX_ENEMIES, 1 + (Math.floor(t / 500) % 5), host[0], host[1],
      score, lives, weapon);
    raw.BrumvikGetRenderData(w, invincible, render[0], render[1], render[2], render[3], render[4], render[5]);
  }
  raw.BrumvikDestroyWorld(w);
  raw.free(block);
}

declare const process: { argv: string[] } | undefined;
if (typeof process !== 'undefined' && process.argv[1]?.endsWith('main.js')) {
  const [first = 1, seeds = 20, ticks = 3000] = process.argv.slice(2, 5).map(Number);
  if (process.argv[5] === 'bench') {
    // The package and raw calls, rounds interleaved; the fastest round of each.
    const brumvik = await Brumvik.load();
    let best = Infinity, bestRaw = Infinity;
    const time = (run: () => void) => {
      const start = performance.now();
      run();
      return ((performance.now() - start) * 1e6) / (seeds * ticks);
    };
    for (let round = 0; round < 5; round++) {
      best = Math.min(best, time(() => { for (let s = first; s < first + seeds; s++) play(brumvik, s, ticks, false); }));
      bestRaw = Math.min(bestRaw, time(() => { for (let s = first; s < first + seeds; s++) playRaw(brumvik, s, ticks); }));
    }
    console.log(`ns_per_tick ${best.toFixed(1)} raw ${bestRaw.toFixed(1)} ratio ${(best / bestRaw).toFixed(3)}`);
  } else {
    for (const line of await playAll(first, seeds, ticks)) console.log(line);
  }
}
