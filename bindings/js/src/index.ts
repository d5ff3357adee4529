// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// brumvik for JavaScript and TypeScript: the game logic of a 2D shoot-'em-up,
// compiled from the library's own sources to WebAssembly.
//
//   import { Brumvik, Keys, Weapon } from 'brumvik';
//   const brumvik = await Brumvik.load();
//   const world = brumvik.createWorld();
//   const host = brumvik.createHost();      // the enemy array, ship, cooldown, score, lives
//   world.seedRandom(42);
//   world.initGameSession();
//   world.orderSpawnEnemy(host, { aiType: 0, movePattern: 3, x: 400, y: -30, shotPattern: 1 });
//   world.movePlayerAndShoot(host, Keys.fire, 5, Weapon.spread);   // one frame
//   world.updateGameObjects(host, 0, Weapon.spread);
//   const render = world.getRenderData();                          // typed arrays, no copies
//
// As in C, the host's values belong to the host, not to a world: a Host holds
// them in the module's memory, so a tick copies nothing, and the calls that
// read or change them take it. brumvik.classic is the built-in world.

import * as C from './constants.js';

export const FIELD_WIDTH = C.FIELD_WIDTH; // pixels
export const FIELD_HEIGHT = C.FIELD_HEIGHT; // pixels
export const MAX_BULLETS = C.MAX_BULLETS; // slots per side
export const MAX_ENEMIES = C.MAX_ENEMIES; // records the library processes
export const MAX_INVINCIBLE_TICKS = C.MAX_INVINCIBLE_TICKS; // the longest setInvincible sets
export const ENEMY_FIELDS = 9; // int32 per enemy record
export const VERSION = '1.1.0'; // the library's version

/** Input mask bits for movePlayerAndShoot. */
export const Keys = {
  left: C.KEY_LEFT, up: C.KEY_UP, right: C.KEY_RIGHT, down: C.KEY_DOWN, fire: C.KEY_FIRE,
} as const;
/** Weapons (shot_type). */
export const Weapon = { spread: C.WEAPON_SPREAD, weave: C.WEAPON_WEAVE, twin: C.WEAPON_TWIN } as const;
/** Index of each field inside an enemy record: enemies[slot * ENEMY_FIELDS + field]. */
export const EnemyField = {
  active: 0, x: 1, y: 2, movePattern: 3, vx: 4, vy: 5, shotTimer: 6, aiType: 7, shotPattern: 8,
} as const;

export interface Enemy {
  active: number; x: number; y: number; movePattern: number; vx: number; vy: number;
  shotTimer: number; aiType: number; shotPattern: number;
}

/** An enemy to spawn by field name; every field left out is 0. */
export interface EnemySpec {
  x?: number; y?: number; movePattern?: number; aiType?: number; shotPattern?: number;
}

export interface EnemySpawn {
  aiType: number; movePattern: number; x: number; y: number; shotPattern: number;
}

/** What a host draws; the arrays are views of the module's memory, refreshed by getRenderData(). */
export interface RenderData {
  invincible: number;
  pbKind: Int32Array; pbX: Int32Array; pbY: Int32Array;
  ebActive: Int32Array; ebX: Int32Array; ebY: Int32Array;
}

/** Why an enemy left the game during a tick. */
export const Gone = {
  destroyed: C.GONE_DESTROYED, rammed: C.GONE_RAMMED, escaped: C.GONE_ESCAPED,
} as const;
/** What hit the ship. */
export const ShipHit = {
  unhurt: C.SHIP_UNHURT, byBullet: C.SHIP_HIT_BY_BULLET, byEnemy: C.SHIP_HIT_BY_ENEMY,
} as const;

export interface EnemyGone {
  slot: number; // the enemy's index in the enemy array
  cause: number; // Gone.*
  bullet: number; // destroyed: the player bullet's slot; else -1
  x: number; y: number; // where the bullet hit it, else the enemy's position
}

/** What the last updateGameObjects() did besides moving things, in the order it happened. */
export interface TickEvents {
  gone: EnemyGone[];
  shipHit: number; // ShipHit.*
  shipHitBy: number; // the enemy bullet's or the rammer's slot; -1 if unhurt
  shipHitX: number; shipHitY: number;
  enemyBulletsFired: number;
}

/** What the host's own calls did since the last tick began (BrumvikHostActions). */
export interface HostActions {
  enemyBulletsCleared: number; // freed by clearEnemyBullets
  invincibleSet: number; // set by setInvincible; -1 if not called
}

/** A save or load the library refused; `status` is its status code. */
export class BrumvikError extends Error {
  readonly status: number;
  constructor(status: number, text: string) {
    super(`${text} (status ${status})`);
    this.name = 'BrumvikError';
    this.status = status;
  }
}

type Ptr = number;
interface Exports {
  memory: WebAssembly.Memory;
  _initialize(): void;
  malloc(size: number): Ptr;
  free(ptr: Ptr): void;
  InitGameSession(): void;
  OrderSpawnEnemy(e: Ptr, n: number, ai: number, move: number, x: number, y: number, shot: number): void;
  MovePlayerAndShoot(keys: number, px: Ptr, py: Ptr, speed: number, cooldown: Ptr, shot: number): void;
  UpdateGameObjects(e: Ptr, n: number, difficulty: number, px: number, py: number, score: Ptr,
    lives: Ptr, shot: number): void;
  GetRenderData(inv: Ptr, kind: Ptr, pbx: Ptr, pby: Ptr, active: Ptr, ebx: Ptr, eby: Ptr): void;
  SeedRandom(seed: bigint): void;
  BrumvikCreateWorld(): Ptr;
  BrumvikDestroyWorld(w: Ptr): void;
  BrumvikInitGameSession(w: Ptr): void;
  BrumvikOrderSpawnEnemy(w: Ptr, e: Ptr, n: number, ai: number, move: number, x: number, y: number,
    shot: number): void;
  BrumvikMovePlayerAndShoot(w: Ptr, keys: number, px: Ptr, py: Ptr, speed: number, cooldown: Ptr,
    shot: number): void;
  BrumvikUpdateGameObjects(w: Ptr, e: Ptr, n: number, difficulty: number, px: number, py: number,
    score: Ptr, lives: Ptr, shot: number): void;
  BrumvikGetRenderData(w: Ptr, inv: Ptr, kind: Ptr, pbx: Ptr, pby: Ptr, active: Ptr, ebx: Ptr,
    eby: Ptr): void;
  BrumvikSeedRandom(w: Ptr, seed: bigint): void;
  BrumvikGetTickEvents(w: Ptr, events: Ptr): void;
  BrumvikGetSaveSize(): number;
  BrumvikSaveWorld(w: Ptr, buffer: Ptr, size: number): number;
  BrumvikLoadWorld(w: Ptr, buffer: Ptr, size: number): number;
  BrumvikDescribeStatus(status: number): Ptr;
  BrumvikDiffSaves(a: Ptr, aSize: number, b: Ptr, bSize: number, text: Ptr, textSize: number,
    differing: Ptr): number;
  BrumvikHashWorld(w: Ptr): bigint;
  BrumvikHashClassicWorld(): bigint;
  BrumvikSpawnEnemy(w: Ptr, e: Ptr, n: number, spec: Ptr): number;
  BrumvikSpawnClassicEnemy(e: Ptr, n: number, spec: Ptr): number;
  BrumvikGetClassicTickEvents(events: Ptr): void;
  BrumvikSaveClassicWorld(buffer: Ptr, size: number): number;
  BrumvikLoadClassicWorld(buffer: Ptr, size: number): number;
  BrumvikGetCodePaths(): number;
  BrumvikClearEnemyBullets(w: Ptr, x: number, y: number, radius: number): number;
  BrumvikSetInvincible(w: Ptr, ticks: number): void;
  BrumvikGetHostActions(w: Ptr, actions: Ptr): void;
  BrumvikVersion(): number;
  BrumvikVersionString(): Ptr;
  BrumvikKeepPlainCode(plain: number): void;
}

function int32(name: string, value: number): number {
  // (value | 0) is value exactly for the whole numbers of int32's range.
  if ((value | 0) !== value) {
    throw new RangeError(`${name} must be a whole number from -2^31 to 2^31 - 1, not ${value}`);
  }
  return value;
}

function uint64(name: string, value: number | bigint): bigint {
  const big = typeof value === 'bigint' ? value : Number.isInteger(value) ? BigInt(value) : -1n;
  if (big < 0n || big > 0xffffffffffffffffn) {
    throw new RangeError(`${name} must be a whole number from 0 to 2^64 - 1, not ${value}`);
  }
  return big;
}

// The little of WASI the library's C runtime may ask for: no files, no clock
// it depends on; text goes to the console.
function wasiImports(memory: () => WebAssembly.Memory): Record<string, (...args: number[]) => number> {
  const ENOSYS = 52;
  const EBADF = 8;
  const imports: Record<string, (...args: number[]) => number> = {
    fd_write(fd: number, iovs: number, count: number, written: number): number {
      const view = new DataView(memory().buffer);
      let total = 0;
      let text = '';
      for (let i = 0; i < count; i++) {
        const base = view.getUint32(iovs + 8 * i, true);
        const length = view.getUint32(iovs + 8 * i + 4, true);
        text += new TextDecoder().decode(new Uint8Array(memory().buffer, base, length));
        total += length;
      }
      if (fd === 1 || fd === 2) console.error(text.replace(/\n$/, ''));
      view.setUint32(written, total, true);
      return 0;
    },
    fd_prestat_get: () => EBADF,
    proc_exit(code: number): number {
      throw new Error(`brumvik: the module exited with code ${code}`);
    },
  };
  return new Proxy(imports, { get: (target, name: string) => target[name] ?? (() => ENOSYS) });
}

async function moduleBytes(source: URL): Promise<ArrayBuffer | Uint8Array> {
  if (source.protocol === 'file:') {
    const fs = 'node:fs/promises';
    const { readFile } = await import(fs);
    return readFile(source);
  }
  const response = await fetch(source);
  if (!response.ok) throw new Error(`brumvik: cannot fetch ${source}: ${response.status}`);
  return response.arrayBuffer();
}

/** One loaded WebAssembly module: worlds, and the built-in world's classic calls. */
export class Brumvik {
  /** @internal */ readonly wasm: Exports;
  private classicWorld: ClassicWorld | null = null;

  private constructor(wasm: Exports) {
    this.wasm = wasm;
  }

  /** Loads the module: by default brumvik.wasm beside this file (Node or browser). */
  static async load(source?: URL | string | ArrayBuffer | Uint8Array | WebAssembly.Module): Promise<Brumvik> {
    let memory: WebAssembly.Memory | null = null;
    const imports = { wasi_snapshot_preview1: wasiImports(() => memory!) };
    let module: WebAssembly.Module;
    if (source instanceof WebAssembly.Module) {
      module = source;
    } else if (source === undefined || typeof source === 'string' || source instanceof URL) {
      const url = source === undefined ? new URL('./brumvik.wasm', import.meta.url)
        : new URL(String(source), import.meta.url);
      module = await WebAssembly.compile(await moduleBytes(url));
    } else {
      module = await WebAssembly.compile(source);
    }
    const instance = await WebAssembly.instantiate(module, imports);
    const wasm = instance.exports as unknown as Exports;
    memory = wasm.memory;
    wasm._initialize();
    return new Brumvik(wasm);
  }

  /** A new, independent world; dispose() frees it. */
  createWorld(): World {
    const handle = this.wasm.BrumvikCreateWorld();
    if (handle === 0) throw new Error('brumvik: no memory for a world');
    return new World(this, handle);
  }

  /** The host's values of one game, in the module's memory; dispose() frees them. */
  createHost(): Host {
    return new Host(this);
  }

  /** The classic entry points, on the module's one built-in world. */
  get classic(): ClassicWorld {
    if (this.classicWorld === null) this.classicWorld = new ClassicWorld(this);
    return this.classicWorld;
  }

  /** The module's version as one number, MAJOR * 10000 + MINOR * 100 + PATCH (1.1.0 is 10100). */
  version(): number {
    return this.wasm.BrumvikVersion();
  }

  /** The module's version as text, "MAJOR.MINOR.PATCH". */
  versionString(): string {
    return this.text(this.wasm.BrumvikVersionString());
  }

  /** The CODE_* bits of the code the module runs now (0: the plain code). */
  get codePaths(): number {
    return this.wasm.BrumvikGetCodePaths();
  }

  /** true: the plain code from now on (the same bits); false: the best again. */
  keepPlainCode(plain: boolean): void {
    this.wasm.BrumvikKeepPlainCode(plain ? 1 : 0);
  }

  /** Bytes a saved world takes. */
  get saveSize(): number {
    return this.wasm.BrumvikGetSaveSize();
  }

  /** @internal */ describe(status: number): string {
    return this.text(this.wasm.BrumvikDescribeStatus(status));
  }

  private text(at: Ptr): string {
    const bytes = new Uint8Array(this.wasm.memory.buffer);
    let end = at;
    while (bytes[end] !== 0) end++;
    return new TextDecoder().decode(bytes.subarray(at, end));
  }

  /** How two saves differ: the count of differing values and the first as text
   *  ("enemy bullet 17 vx: 3.0999999999999996 vs 3.1"); BrumvikError if one is not intact. */
  diffSaves(a: Uint8Array, b: Uint8Array): { differing: number; first: string } {
    const TEXT = 256;
    const wasm = this.wasm;
    const block = wasm.malloc(a.length + b.length + TEXT + 4);
    if (block === 0) throw new Error('brumvik: no memory for the saves');
    try {
      const bytes = new Uint8Array(wasm.memory.buffer);
      bytes.set(a, block);
      bytes.set(b, block + a.length);
      const text = block + a.length + b.length;
      const count = text + TEXT;
      const status = wasm.BrumvikDiffSaves(block, a.length, block + a.length, b.length, text, TEXT, count);
      if (status !== 0) throw new BrumvikError(status, this.describe(status));
      return { differing: new DataView(wasm.memory.buffer).getInt32(count, true), first: this.text(text) };
    } finally {
      wasm.free(block);
    }
  }
}

// The host's values, in words: px, py, cooldown, score, lives, then 24 enemy records.
const [PX, PY, COOLDOWN, SCORE, LIVES] = [0, 1, 2, 3, 4];
const HOST_WORDS = 8;
const HOST_BYTES = (HOST_WORDS + MAX_ENEMIES * ENEMY_FIELDS) * 4;
// What a game keeps for its host to read: the invulnerability counter, the
// six render arrays and the tick events.
const RENDER_AT = 4;
const EVENTS_AT = RENDER_AT + 6 * MAX_BULLETS * 4;
const EVENT_WORDS = 1 + 5 * MAX_ENEMIES + 5; // BrumvikTickEvents
const SPEC_AT = EVENTS_AT + EVENT_WORDS * 4; // a BrumvikEnemySpec
const OUTPUT_BYTES = SPEC_AT + 5 * 4; // then room for a save

const warned = new Set<string>();
function deprecated(old: string, now: string): void {
  if (warned.has(old)) return;
  warned.add(old);
  console.warn(`brumvik: ${old} is deprecated since 1.1.0 and goes in 2.0; use ${now}`);
}

const NO_WORDS = new Int32Array(0);

/** Views of a block of module memory, made again only when the memory has grown. */
class Block {
  private readonly module: Brumvik;
  // The block's words, or NO_WORDS until they are first read and once freed.
  private view: Int32Array = NO_WORDS;
  at: Ptr;
  readonly bytes: number;

  constructor(module: Brumvik, bytes: number, what: string) {
    this.module = module;
    this.bytes = bytes;
    this.at = module.wasm.malloc(bytes);
    if (this.at === 0) throw new Error(`brumvik: no memory for ${what}`);
    new Uint8Array(module.wasm.memory.buffer, this.at, bytes).fill(0);
  }

  // The view is made again only when the module's memory has grown, which
  // detaches its old buffer and so empties every view of it. Kept this short,
  // the check is inlined into every call that reads the block.
  get words(): Int32Array {
    const view = this.view;
    return view.length !== 0 ? view : this.remade();
  }

  private remade(): Int32Array {
    if (this.at === 0) throw new Error('brumvik: this object has been disposed');
    this.view = new Int32Array(this.module.wasm.memory.buffer, this.at, Math.floor(this.bytes / 4));
    return this.view;
  }

  ptr(word: number): Ptr {
    if (this.at === 0) throw new Error('brumvik: this object has been disposed');
    return this.at + word * 4;
  }

  free(): void {
    if (this.at !== 0) this.module.wasm.free(this.at);
    this.at = 0;
    this.view = NO_WORDS;
  }
}

/** The host's values of one game: the enemy array, the ship, cooldown, score and lives. */
export class Host {
  /** @internal */ readonly block: Block;
  // Where the values the calls update live; 0 (NULL, which the library
  // ignores) once disposed.
  /** @internal */ pxPtr: Ptr;
  /** @internal */ pyPtr: Ptr;
  /** @internal */ cooldownPtr: Ptr;
  /** @internal */ scorePtr: Ptr;
  /** @internal */ livesPtr: Ptr;
  /** @internal */ enemiesPtr: Ptr;

  /** @internal use Brumvik.createHost */
  constructor(module: Brumvik) {
    this.block = new Block(module, HOST_BYTES, 'the host values');
    [this.pxPtr, this.pyPtr, this.cooldownPtr, this.scorePtr, this.livesPtr] =
      [PX, PY, COOLDOWN, SCORE, LIVES].map((word) => this.block.ptr(word));
    this.enemiesPtr = this.block.ptr(HOST_WORDS);
    this.px = 380;
    this.py = 500;
    this.lives = 3;
  }

  /** The enemy array, 24 records of 9 int32: enemies[slot * ENEMY_FIELDS + field]. */
  get enemies(): Int32Array { return this.block.words.subarray(HOST_WORDS); }

  /** A copy of one enemy record. */
  enemy(slot: number): Enemy {
    const e = this.enemies.subarray(slot * ENEMY_FIELDS, slot * ENEMY_FIELDS + ENEMY_FIELDS);
    return {
      active: e[0], x: e[1], y: e[2], movePattern: e[3], vx: e[4], vy: e[5], shotTimer: e[6],
      aiType: e[7], shotPattern: e[8],
    };
  }

  get px(): number { return this.block.words[PX]; }
  set px(value: number) { this.block.words[PX] = int32('px', value); }
  get py(): number { return this.block.words[PY]; }
  set py(value: number) { this.block.words[PY] = int32('py', value); }
  get cooldown(): number { return this.block.words[COOLDOWN]; }
  set cooldown(value: number) { this.block.words[COOLDOWN] = int32('cooldown', value); }
  get score(): number { return this.block.words[SCORE]; }
  set score(value: number) { this.block.words[SCORE] = int32('score', value); }
  get lives(): number { return this.block.words[LIVES]; }
  set lives(value: number) { this.block.words[LIVES] = int32('lives', value); }

  /** Frees the values; any later use throws. */
  dispose(): void {
    this.block.free();
    this.pxPtr = this.pyPtr = this.cooldownPtr = this.scorePtr = this.livesPtr = this.enemiesPtr = 0;
  }
}

/** The calls every world answers, whichever world they reach. */
abstract class Game {
  protected readonly module: Brumvik;
  protected readonly wasm: Exports;
  protected readonly output: Block;
  private ownHost: Host | null = null;
  private render: { words: Int32Array; data: RenderData } | null = null;

  protected constructor(module: Brumvik, extraBytes: number) {
    this.module = module;
    this.wasm = module.wasm;
    this.output = new Block(module, OUTPUT_BYTES + extraBytes, 'the render data');
  }

  abstract seedRandom(seed: number | bigint): void;
  abstract initGameSession(): void;
  protected abstract spawn(host: Host, s: EnemySpawn): void;
  protected abstract move(host: Host, keys: number, speed: number, shotType: number): void;
  protected abstract tick(host: Host, difficulty: number, shotType: number): void;
  // GetRenderData into the invulnerability counter at `at`, the six arrays after it.
  protected abstract fillRender(at: Ptr): void;
  protected abstract spawnSpec(host: Host, spec: Ptr): number;
  protected abstract fillEvents(at: Ptr): void;
  protected abstract saveInto(buffer: Ptr, size: number): number;
  protected abstract loadFrom(buffer: Ptr, size: number): number;

  /** Places an enemy in the lowest free slot of host.enemies (nothing if all are taken). */
  orderSpawnEnemy(host: Host, spawn: EnemySpawn): void {
    this.spawn(host, spawn);
  }

  /** One tick of the player: moves host.px, py by speed, clamps, counts down, fires a volley. */
  movePlayerAndShoot(host: Host, keys: number, speed: number, shotType: number): void;
  /** @deprecated the world's own host values go in 2.0: pass a Host (brumvik.createHost()) */
  movePlayerAndShoot(keys: number, speed: number, shotType: number): void;
  movePlayerAndShoot(first: Host | number, a: number, b: number, c?: number): void {
    if (first instanceof Host) {
      this.move(first, a, b, c as number);
    } else {
      deprecated('movePlayerAndShoot(keys, speed, shotType)', 'movePlayerAndShoot(host, keys, speed, shotType)');
      this.move(this.legacyHost, first, a, b);
    }
  }

  /** One tick of the world: bullets, hits (host.score, host.lives), every enemy's turn. */
  updateGameObjects(host: Host, difficulty: number, shotType: number): void {
    this.tick(host, difficulty, shotType);
  }

  /** Copies what the host draws into the render views and returns them (the same
   *  object each time, until the module's memory grows). */
  getRenderData(): RenderData {
    this.fillRender(this.output.at);
    const words = this.output.words;
    const render = this.render;
    if (render !== null && render.words === words) {
      render.data.invincible = words[0];
      return render.data;
    }
    const view = (i: number) => words.subarray(1 + i * MAX_BULLETS, 1 + (i + 1) * MAX_BULLETS);
    const data = { invincible: words[0], pbKind: view(0), pbX: view(1), pbY: view(2), ebActive: view(3), ebX: view(4), ebY: view(5) };
    this.render = { words, data };
    return data;
  }

  // The 1.0 interface, where each world kept its host's values itself.
  private get legacyHost(): Host {
    if (this.ownHost === null) this.ownHost = new Host(this.module);
    return this.ownHost;
  }

  /** @internal */ protected freeLegacyHost(): void {
    this.ownHost?.dispose();
    this.ownHost = null;
  }

  /** Places the enemy `spec` names (every field left out is 0) in the lowest
   *  free slot of host.enemies and returns that slot, or -1 when all are taken. */
  spawnEnemy(host: Host, spec: EnemySpec): number;
  /** @deprecated use orderSpawnEnemy(host, spawn) */
  spawnEnemy(spawn: EnemySpawn): void;
  spawnEnemy(first: Host | EnemySpawn, spec?: EnemySpec): number | void {
    if (!(first instanceof Host)) {
      deprecated('spawnEnemy(spawn)', 'orderSpawnEnemy(host, spawn)');
      this.spawn(this.legacyHost, first);
      return;
    }
    const s = spec ?? {};
    const at = this.output.ptr(SPEC_AT / 4);
    const words = this.output.words;
    const fields = [s.x, s.y, s.movePattern, s.aiType, s.shotPattern];
    const names = ['x', 'y', 'movePattern', 'aiType', 'shotPattern'];
    for (let i = 0; i < 5; i++) words[SPEC_AT / 4 + i] = int32(names[i], fields[i] ?? 0);
    return this.spawnSpec(first, at);
  }

  /** What the last updateGameObjects() did: enemies gone and why, the hit on the ship. */
  getTickEvents(): TickEvents {
    const at = this.output.ptr(EVENTS_AT / 4);
    this.fillEvents(at);
    const words = new Int32Array(this.module.wasm.memory.buffer, at, EVENT_WORDS);
    const gone: EnemyGone[] = [];
    for (let i = 0; i < words[0]; i++) {
      const g = 1 + 5 * i;
      gone.push({ slot: words[g], cause: words[g + 1], bullet: words[g + 2], x: words[g + 3], y: words[g + 4] });
    }
    const ship = 1 + 5 * MAX_ENEMIES;
    return {
      gone, shipHit: words[ship], shipHitBy: words[ship + 1], shipHitX: words[ship + 2],
      shipHitY: words[ship + 3], enemyBulletsFired: words[ship + 4],
    };
  }

  /** @deprecated use getTickEvents() */
  tickEvents(): TickEvents {
    deprecated('tickEvents()', 'getTickEvents()');
    return this.getTickEvents();
  }

  /** The complete state of the world (not the host's values), as a new array. */
  save(): Uint8Array {
    const size = this.module.saveSize;
    const buffer = this.output.ptr(OUTPUT_BYTES / 4);
    const status = this.saveInto(buffer, size);
    if (status !== 0) throw new BrumvikError(status, this.module.describe(status));
    return new Uint8Array(this.module.wasm.memory.buffer, buffer, size).slice();
  }

  /** Restores a saved state (of either kind of world); on a refusal the world
   *  is unchanged and BrumvikError says why. */
  load(bytes: Uint8Array): void {
    const wasm = this.module.wasm;
    const own = this.output.ptr(OUTPUT_BYTES / 4);
    const buffer = bytes.length <= this.module.saveSize ? own : wasm.malloc(bytes.length);
    if (buffer === 0) throw new Error('brumvik: no memory for the save');
    new Uint8Array(wasm.memory.buffer, buffer, bytes.length).set(bytes);
    const status = this.loadFrom(buffer, bytes.length);
    if (buffer !== own) wasm.free(buffer);
    if (status !== 0) throw new BrumvikError(status, this.module.describe(status));
  }

  /** @deprecated use updateGameObjects(host, difficulty, shotType) */
  update(difficulty: number, shotType: number): void {
    deprecated('update(difficulty, shotType)', 'updateGameObjects(host, difficulty, shotType)');
    this.tick(this.legacyHost, difficulty, shotType);
  }

  /** @deprecated use getRenderData() */
  renderData(): RenderData {
    deprecated('renderData()', 'getRenderData()');
    return this.getRenderData();
  }

  /** @deprecated the world's own host values go in 2.0: use a Host's enemies */
  get enemies(): Int32Array { return this.legacyHost.enemies; }
  /** @deprecated use a Host's enemy(slot) */
  enemy(slot: number): Enemy { return this.legacyHost.enemy(slot); }
  /** @deprecated use a Host's px */
  get px(): number { return this.legacyHost.px; }
  set px(value: number) { this.legacyHost.px = value; }
  /** @deprecated use a Host's py */
  get py(): number { return this.legacyHost.py; }
  set py(value: number) { this.legacyHost.py = value; }
  /** @deprecated use a Host's cooldown */
  get cooldown(): number { return this.legacyHost.cooldown; }
  set cooldown(value: number) { this.legacyHost.cooldown = value; }
  /** @deprecated use a Host's score */
  get score(): number { return this.legacyHost.score; }
  set score(value: number) { this.legacyHost.score = value; }
  /** @deprecated use a Host's lives */
  get lives(): number { return this.legacyHost.lives; }
  set lives(value: number) { this.legacyHost.lives = value; }
}

/** An independent game: both sides' bullets, tick counters, invulnerability and its random generator. */
export class World extends Game {
  private handle: Ptr;

  /** @internal use Brumvik.createWorld */
  constructor(module: Brumvik, handle: Ptr) {
    super(module, module.saveSize);
    this.handle = handle;
  }

  private get w(): Ptr {
    if (this.handle === 0) throw new Error('brumvik: this world has been disposed');
    return this.handle;
  }

  seedRandom(seed: number | bigint): void {
    this.wasm.BrumvikSeedRandom(this.w, uint64('seed', seed));
  }

  initGameSession(): void {
    this.wasm.BrumvikInitGameSession(this.w);
  }

  protected spawn(h: Host, s: EnemySpawn): void {
    this.wasm.BrumvikOrderSpawnEnemy(this.w, h.enemiesPtr, MAX_ENEMIES, int32('aiType', s.aiType),
      int32('movePattern', s.movePattern), int32('x', s.x), int32('y', s.y), int32('shotPattern', s.shotPattern));
  }

  protected move(h: Host, keys: number, speed: number, shotType: number): void {
    this.wasm.BrumvikMovePlayerAndShoot(this.w, int32('keys', keys), h.pxPtr, h.pyPtr,
      int32('speed', speed), h.cooldownPtr, int32('shotType', shotType));
  }

  protected tick(h: Host, difficulty: number, shotType: number): void {
    // Checked in the order the arguments are read, so that misuse meets the same error first.
    const w = this.w, d = int32('difficulty', difficulty), words = h.block.words;
    this.wasm.BrumvikUpdateGameObjects(w, h.enemiesPtr, MAX_ENEMIES, d, words[PX], words[PY], h.scorePtr,
      h.livesPtr, int32('shotType', shotType));
  }

  protected fillRender(at: Ptr): void {
    const a = at + 4, n = 4 * MAX_BULLETS;
    this.wasm.BrumvikGetRenderData(this.w, at, a, a + n, a + 2 * n, a + 3 * n, a + 4 * n, a + 5 * n);
  }

  /** A 64-bit hash of everything the world holds, the same on every platform. */
  hash(): bigint {
    return BigInt.asUintN(64, this.wasm.BrumvikHashWorld(this.w));
  }

  /** Frees the enemy bullets within `radius` px of (x, y), every one if radius
   *  is negative; returns how many it freed. */
  clearEnemyBullets(x: number, y: number, radius: number): number {
    return this.wasm.BrumvikClearEnemyBullets(this.w, int32('x', x), int32('y', y), int32('radius', radius));
  }

  /** Sets the invulnerability counter, held to 0..MAX_INVINCIBLE_TICKS. */
  setInvincible(ticks: number): void {
    this.wasm.BrumvikSetInvincible(this.w, int32('ticks', ticks));
  }

  /** What clearEnemyBullets and setInvincible did since the last tick began. */
  getHostActions(): HostActions {
    const at = this.output.ptr(SPEC_AT / 4); // the spec's words are free between spawns
    this.wasm.BrumvikGetHostActions(this.w, at);
    const words = this.output.words;
    return { enemyBulletsCleared: words[SPEC_AT / 4], invincibleSet: words[SPEC_AT / 4 + 1] };
  }

  protected spawnSpec(h: Host, spec: Ptr): number {
    return this.wasm.BrumvikSpawnEnemy(this.w, h.enemiesPtr, MAX_ENEMIES, spec);
  }

  protected fillEvents(at: Ptr): void {
    this.wasm.BrumvikGetTickEvents(this.w, at);
  }

  protected saveInto(buffer: Ptr, size: number): number {
    return this.wasm.BrumvikSaveWorld(this.w, buffer, size);
  }

  protected loadFrom(buffer: Ptr, size: number): number {
    return this.wasm.BrumvikLoadWorld(this.w, buffer, size);
  }

  /** Frees the world and what it keeps for its host; any later call throws. */
  dispose(): void {
    if (this.handle !== 0) this.wasm.BrumvikDestroyWorld(this.handle);
    this.handle = 0;
    this.output.free();
    this.freeLegacyHost();
  }
}

/** The classic entry points on the module's built-in world. */
export class ClassicWorld extends Game {
  /** @internal use Brumvik.classic */
  constructor(module: Brumvik) {
    super(module, module.saveSize);
  }

  seedRandom(seed: number | bigint): void {
    this.wasm.SeedRandom(uint64('seed', seed));
  }

  initGameSession(): void {
    this.wasm.InitGameSession();
  }

  /** The built-in world's hash, as World.hash(). */
  hash(): bigint {
    return BigInt.asUintN(64, this.wasm.BrumvikHashClassicWorld());
  }

  protected spawn(h: Host, s: EnemySpawn): void {
    this.wasm.OrderSpawnEnemy(h.enemiesPtr, MAX_ENEMIES, int32('aiType', s.aiType),
      int32('movePattern', s.movePattern), int32('x', s.x), int32('y', s.y), int32('shotPattern', s.shotPattern));
  }

  protected move(h: Host, keys: number, speed: number, shotType: number): void {
    this.wasm.MovePlayerAndShoot(int32('keys', keys), h.pxPtr, h.pyPtr, int32('speed', speed),
      h.cooldownPtr, int32('shotType', shotType));
  }

  protected tick(h: Host, difficulty: number, shotType: number): void {
    const d = int32('difficulty', difficulty), words = h.block.words;
    this.wasm.UpdateGameObjects(h.enemiesPtr, MAX_ENEMIES, d, words[PX], words[PY], h.scorePtr, h.livesPtr,
      int32('shotType', shotType));
  }

  protected fillRender(at: Ptr): void {
    const a = at + 4, n = 4 * MAX_BULLETS;
    this.wasm.GetRenderData(at, a, a + n, a + 2 * n, a + 3 * n, a + 4 * n, a + 5 * n);
  }

  protected spawnSpec(h: Host, spec: Ptr): number {
    return this.wasm.BrumvikSpawnClassicEnemy(h.enemiesPtr, MAX_ENEMIES, spec);
  }

  protected fillEvents(at: Ptr): void {
    this.wasm.BrumvikGetClassicTickEvents(at);
  }

  protected saveInto(buffer: Ptr, size: number): number {
    return this.wasm.BrumvikSaveClassicWorld(buffer, size);
  }

  protected loadFrom(buffer: Ptr, size: number): number {
    return this.wasm.BrumvikLoadClassicWorld(buffer, size);
  }
}

/** @deprecated the 1.0 name of ClassicWorld */
export const ClassicGame = ClassicWorld;
/** @deprecated the 1.0 name of ClassicWorld */
export type ClassicGame = ClassicWorld;
