// brumvik for JavaScript and TypeScript: the game logic of a 2D shoot-'em-up,
// compiled from the library's own sources to WebAssembly.
//
//   import { Brumvik, Keys, Weapon } from 'brumvik';
//   const brumvik = await Brumvik.load();
//   const world = brumvik.createWorld();
//   world.seedRandom(42);
//   world.initGameSession();
//   world.spawnEnemy({ aiType: 0, movePattern: 3, x: 400, y: -30, shotPattern: 1 });
//   world.movePlayerAndShoot(Keys.fire, 5, Weapon.spread);   // one frame
//   world.update(0, Weapon.spread);
//   const render = world.renderData();                       // typed arrays, no copies
//
// The host's values (the enemy array, ship, cooldown, score, lives) live in
// the module's memory beside each world, so a tick copies nothing; read and
// write them through the world's properties and its `enemies` array.

import * as C from './constants.js';

export const FIELD_WIDTH = C.FIELD_WIDTH; // pixels
export const FIELD_HEIGHT = C.FIELD_HEIGHT; // pixels
export const MAX_BULLETS = C.MAX_BULLETS; // slots per side
export const MAX_ENEMIES = C.MAX_ENEMIES; // records the library processes
export const ENEMY_FIELDS = 9; // int32 per enemy record
export const VERSION = '1.0.0'; // the library's version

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

export interface EnemySpawn {
  aiType: number; movePattern: number; x: number; y: number; shotPattern: number;
}

/** What a host draws; the arrays are views of the module's memory, refreshed by renderData(). */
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

/** What the last update() did besides moving things, in the order it happened. */
export interface TickEvents {
  gone: EnemyGone[];
  shipHit: number; // ShipHit.*
  shipHitBy: number; // the enemy bullet's or the rammer's slot; -1 if unhurt
  shipHitX: number; shipHitY: number;
  enemyBulletsFired: number;
  enemyBulletsCleared: number; // freed by BrumvikClearEnemyBullets since the tick began
  invincibleSet: number; // set by BrumvikSetInvincible since the tick began; -1 if not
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
}

const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;

function int32(name: string, value: number): number {
  if (!Number.isInteger(value) || value < INT32_MIN || value > INT32_MAX) {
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
  private classicGame: ClassicGame | null = null;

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

  /** The classic entry points, on the module's one built-in world. */
  get classic(): ClassicGame {
    if (this.classicGame === null) this.classicGame = new ClassicGame(this);
    return this.classicGame;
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

// Byte offsets inside the host block each game keeps in module memory.
const STATE_WORDS = 8; // px, py, cooldown, score, lives, invincible, spare
const [PX, PY, COOLDOWN, SCORE, LIVES, INVINCIBLE] = [0, 1, 2, 3, 4, 5];
const ENEMIES_AT = STATE_WORDS * 4;
const RENDER_AT = ENEMIES_AT + MAX_ENEMIES * ENEMY_FIELDS * 4;
const EVENTS_AT = RENDER_AT + 6 * MAX_BULLETS * 4;
const EVENT_WORDS = 1 + 5 * MAX_ENEMIES + 7; // BrumvikTickEvents
const HOST_BYTES = EVENTS_AT + EVENT_WORDS * 4;

interface Views {
  buffer: ArrayBuffer;
  state: Int32Array;
  enemies: Int32Array;
  render: Int32Array[];
}

/** The host's side of a game: its values in module memory and the five calls. */
abstract class Game {
  protected readonly module: Brumvik;
  protected block: Ptr;
  private views: Views | null = null;

  protected constructor(module: Brumvik, extraBytes: number) {
    this.module = module;
    this.block = module.wasm.malloc(HOST_BYTES + extraBytes);
    if (this.block === 0) throw new Error('brumvik: no memory for the host values');
    new Uint8Array(module.wasm.memory.buffer, this.block, HOST_BYTES + extraBytes).fill(0);
    this.px = 380;
    this.py = 500;
    this.lives = 3;
  }

  // Views are made again only when the module's memory has grown.
  private get v(): Views {
    const buffer = this.module.wasm.memory.buffer;
    if (this.block === 0) throw new Error('brumvik: this world has been disposed');
    if (this.views === null || this.views.buffer !== buffer) {
      const render = [];
      for (let i = 0; i < 6; i++) {
        render.push(new Int32Array(buffer, this.block + RENDER_AT + i * MAX_BULLETS * 4, MAX_BULLETS));
      }
      this.views = {
        buffer,
        state: new Int32Array(buffer, this.block, STATE_WORDS),
        enemies: new Int32Array(buffer, this.block + ENEMIES_AT, MAX_ENEMIES * ENEMY_FIELDS),
        render,
      };
    }
    return this.views;
  }

  protected ptr(word: number): Ptr {
    return this.block + word * 4;
  }

  protected get enemiesPtr(): Ptr { return this.block + ENEMIES_AT; }
  protected renderPtr(i: number): Ptr { return this.block + RENDER_AT + i * MAX_BULLETS * 4; }

  /** The host's enemy array, 24 records of 9 int32: enemies[slot * ENEMY_FIELDS + field]. */
  get enemies(): Int32Array { return this.v.enemies; }

  /** A copy of one enemy record. */
  enemy(slot: number): Enemy {
    const e = this.v.enemies.subarray(slot * ENEMY_FIELDS, slot * ENEMY_FIELDS + ENEMY_FIELDS);
    return {
      active: e[0], x: e[1], y: e[2], movePattern: e[3], vx: e[4], vy: e[5], shotTimer: e[6],
      aiType: e[7], shotPattern: e[8],
    };
  }

  get px(): number { return this.v.state[PX]; }
  set px(value: number) { this.v.state[PX] = int32('px', value); }
  get py(): number { return this.v.state[PY]; }
  set py(value: number) { this.v.state[PY] = int32('py', value); }
  get cooldown(): number { return this.v.state[COOLDOWN]; }
  set cooldown(value: number) { this.v.state[COOLDOWN] = int32('cooldown', value); }
  get score(): number { return this.v.state[SCORE]; }
  set score(value: number) { this.v.state[SCORE] = int32('score', value); }
  get lives(): number { return this.v.state[LIVES]; }
  set lives(value: number) { this.v.state[LIVES] = int32('lives', value); }

  abstract seedRandom(seed: number | bigint): void;
  abstract initGameSession(): void;
  /** Places an enemy in the lowest free slot of `enemies` (nothing if all are taken). */
  abstract spawnEnemy(spawn: EnemySpawn): void;
  /** One tick of the player: moves px, py by speed, clamps, counts down, fires a volley. */
  abstract movePlayerAndShoot(keys: number, speed: number, shotType: number): void;
  /** One tick of the world: bullets, hits (score, lives), every enemy's turn. */
  abstract update(difficulty: number, shotType: number): void;
  protected abstract fillRender(pointers: Ptr[]): void;

  /** Copies what the host draws into the render views and returns them. */
  renderData(): RenderData {
    this.fillRender([this.ptr(INVINCIBLE), ...[0, 1, 2, 3, 4, 5].map((i) => this.renderPtr(i))]);
    const [pbKind, pbX, pbY, ebActive, ebX, ebY] = this.v.render;
    return { invincible: this.v.state[INVINCIBLE], pbKind, pbX, pbY, ebActive, ebX, ebY };
  }
}

/** An independent game: both sides' bullets, tick counters, invulnerability and its random generator. */
export class World extends Game {
  private handle: Ptr;
  private readonly saveSize: number;

  /** @internal use Brumvik.createWorld */
  constructor(module: Brumvik, handle: Ptr) {
    super(module, module.saveSize);
    this.handle = handle;
    this.saveSize = module.saveSize;
  }

  private get w(): Ptr {
    if (this.handle === 0) throw new Error('brumvik: this world has been disposed');
    return this.handle;
  }

  seedRandom(seed: number | bigint): void {
    this.module.wasm.BrumvikSeedRandom(this.w, uint64('seed', seed));
  }

  initGameSession(): void {
    this.module.wasm.BrumvikInitGameSession(this.w);
  }

  spawnEnemy(s: EnemySpawn): void {
    this.module.wasm.BrumvikOrderSpawnEnemy(this.w, this.enemiesPtr, MAX_ENEMIES, int32('aiType', s.aiType),
      int32('movePattern', s.movePattern), int32('x', s.x), int32('y', s.y), int32('shotPattern', s.shotPattern));
  }

  movePlayerAndShoot(keys: number, speed: number, shotType: number): void {
    this.module.wasm.BrumvikMovePlayerAndShoot(this.w, int32('keys', keys), this.ptr(PX), this.ptr(PY),
      int32('speed', speed), this.ptr(COOLDOWN), int32('shotType', shotType));
  }

  update(difficulty: number, shotType: number): void {
    this.module.wasm.BrumvikUpdateGameObjects(this.w, this.enemiesPtr, MAX_ENEMIES,
      int32('difficulty', difficulty), this.px, this.py, this.ptr(SCORE), this.ptr(LIVES),
      int32('shotType', shotType));
  }

  protected fillRender(p: Ptr[]): void {
    this.module.wasm.BrumvikGetRenderData(this.w, p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
  }

  /** A 64-bit hash of everything the world holds, the same on every platform. */
  hash(): bigint {
    return BigInt.asUintN(64, this.module.wasm.BrumvikHashWorld(this.w));
  }

  /** What the last update() did: enemies gone and why, the hit on the ship. */
  tickEvents(): TickEvents {
    const at = this.block + EVENTS_AT;
    this.module.wasm.BrumvikGetTickEvents(this.w, at);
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
      enemyBulletsCleared: words[ship + 5], invincibleSet: words[ship + 6],
    };
  }

  /** The complete state of the world (not the host's values), as a new array. */
  save(): Uint8Array {
    const buffer = this.block + HOST_BYTES;
    const status = this.module.wasm.BrumvikSaveWorld(this.w, buffer, this.saveSize);
    if (status !== 0) throw new BrumvikError(status, this.module.describe(status));
    return new Uint8Array(this.module.wasm.memory.buffer, buffer, this.saveSize).slice();
  }

  /** Restores a saved state; on a refusal the world is unchanged and BrumvikError says why. */
  load(bytes: Uint8Array): void {
    const wasm = this.module.wasm;
    const buffer = bytes.length <= this.saveSize ? this.block + HOST_BYTES : wasm.malloc(bytes.length);
    if (buffer === 0) throw new Error('brumvik: no memory for the save');
    new Uint8Array(wasm.memory.buffer, buffer, bytes.length).set(bytes);
    const status = wasm.BrumvikLoadWorld(this.w, buffer, bytes.length);
    if (buffer !== this.block + HOST_BYTES) wasm.free(buffer);
    if (status !== 0) throw new BrumvikError(status, this.module.describe(status));
  }

  /** Frees the world and its host values; any later call throws. */
  dispose(): void {
    if (this.handle !== 0) {
      this.module.wasm.BrumvikDestroyWorld(this.handle);
      this.module.wasm.free(this.block);
    }
    this.handle = 0;
    this.block = 0;
  }
}

/** The classic entry points on the module's built-in world. */
export class ClassicGame extends Game {
  /** @internal use Brumvik.classic */
  constructor(module: Brumvik) {
    super(module, 0);
  }

  seedRandom(seed: number | bigint): void {
    this.module.wasm.SeedRandom(uint64('seed', seed));
  }

  initGameSession(): void {
    this.module.wasm.InitGameSession();
  }

  /** The built-in world's hash, as World.hash(). */
  hash(): bigint {
    return BigInt.asUintN(64, this.module.wasm.BrumvikHashClassicWorld());
  }

  spawnEnemy(s: EnemySpawn): void {
    this.module.wasm.OrderSpawnEnemy(this.enemiesPtr, MAX_ENEMIES, int32('aiType', s.aiType),
      int32('movePattern', s.movePattern), int32('x', s.x), int32('y', s.y), int32('shotPattern', s.shotPattern));
  }

  movePlayerAndShoot(keys: number, speed: number, shotType: number): void {
    this.module.wasm.MovePlayerAndShoot(int32('keys', keys), this.ptr(PX), this.ptr(PY), int32('speed', speed),
      this.ptr(COOLDOWN), int32('shotType', shotType));
  }

  update(difficulty: number, shotType: number): void {
    this.module.wasm.UpdateGameObjects(this.enemiesPtr, MAX_ENEMIES, int32('difficulty', difficulty),
      this.px, this.py, this.ptr(SCORE), this.ptr(LIVES), int32('shotType', shotType));
  }

  protected fillRender(p: Ptr[]): void {
    this.module.wasm.GetRenderData(p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
  }
}
