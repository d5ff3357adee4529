// Plays the lockstep harness's scripted games (web/tools/lockstep.c) through
// the installed brumvik package and prints, per seed, the hash of what the
// host sees and of the saved world: the same lines as the C program.
// Usage (Node): node dist/main.js [first_seed] [seeds] [ticks] [bench]
// With bench, plays without hashing and prints nanoseconds per tick (best of 5).
// In a browser, import playAll() and call it with the same arguments.
import { Brumvik, Gone, Keys, MAX_ENEMIES, ENEMY_FIELDS } from 'brumvik';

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
  world.lives = 1000000;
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
      world.spawnEnemy({ aiType, movePattern, x, y: -20, shotPattern });
    }
    const keys = (scriptNext(script) % 32) | Keys.fire;
    const weapon = Math.floor(t / 300) % 3;
    world.movePlayerAndShoot(keys, PLAYER_SPEED, weapon);
    world.update(1 + (Math.floor(t / 500) % 5), weapon);
    const render = world.renderData();
    if (!hash) continue;
    seen = fnvInts(seen, world.enemies.subarray(0, MAX_ENEMIES * ENEMY_FIELDS));
    seen = fnvInts(seen, [world.score, world.lives]);
    seen = fnvInts(fnvInts(fnvInts(seen, render.ebActive), render.ebX), render.ebY);
  }
  const saved = fnvBytes(FNV_OFFSET, world.save());
  world.dispose();
  const hex = (h: bigint) => h.toString(16).padStart(16, '0');
  return `${seed} ${hex(seen)} ${hex(saved)}`;
}

// Every kill the score counts is one the tick events report.
function checkEvents(brumvik: Brumvik): number {
  const world = brumvik.createWorld();
  world.seedRandom(5);
  world.initGameSession();
  let destroyed = 0;
  for (let t = 0; t < 1500; t++) {
    if (t % 30 === 0) world.spawnEnemy({ aiType: 0, movePattern: 1, x: 100 + (t % 600), y: 20, shotPattern: 0 });
    const before = world.score;
    world.movePlayerAndShoot(Keys.fire | ((t * 7) % 16), 5, 2);
    world.update(0, 2);
    const kills = world.tickEvents().gone.filter((g) => g.cause === Gone.destroyed).length;
    if (world.score - before !== 100 * kills) throw new Error(`tick events disagree with the score at tick ${t}`);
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
  return destroyed;
}

export async function playAll(first: number, seeds: number, ticks: number, wasm?: URL | string): Promise<string[]> {
  const brumvik = await Brumvik.load(wasm);
  if (checkEvents(brumvik) === 0) throw new Error('no enemy was destroyed in the events check');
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
