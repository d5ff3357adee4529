// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The game in WebAssembly: loading the module and reading its view.
import { makeWasi } from './wasi.js';

// Word offsets of the flat view (web/wasm/web_view.h).
const HEADER = ['tick', 'px', 'py', 'weapon', 'cooldown', 'lives', 'score', 'difficulty',
  'invincible', 'wave', 'over', 'scriptFinished', 'respawn', 'bombs', 'multiplier', 'rewinds',
  'hitTick'];
export const ENEMY_SLOTS = 24;
export const BULLET_SLOTS = 128;
const ENEMY_WORDS = 9;
const ENEMIES_AT = HEADER.length;
const SPAWN_PATTERN_AT = ENEMIES_AT + ENEMY_SLOTS * ENEMY_WORDS;
const BULLETS_AT = SPAWN_PATTERN_AT + ENEMY_SLOTS;
const VIEW_WORDS = BULLETS_AT + 6 * BULLET_SLOTS;

export const EVENT_KINDS = ['spawned', 'spawnRefused', 'destroyed', 'rammed', 'escaped',
  'playerHit', 'volley', 'waveStarted', 'difficultyChanged', 'gameOver', 'bomb', 'respawned',
  'extend', 'chainBroken'];

export class Engine {
  // source: the module's address (the page), or its bytes (tests under Node).
  static async load(source) {
    let memory = null;
    const imports = { wasi_snapshot_preview1: makeWasi(() => memory) };
    const { instance } = source instanceof URL || typeof source === 'string'
      ? await WebAssembly.instantiateStreaming(fetch(source), imports)
      : await WebAssembly.instantiate(source, imports);
    memory = instance.exports.memory;
    instance.exports._initialize();
    return new Engine(instance.exports);
  }

  constructor(exports) {
    this.wasm = exports;
    if (exports.web_view_size() !== VIEW_WORDS * 4) {
      throw new Error('the page and the wasm module disagree on the view layout');
    }
  }

  // seed: a BigInt from 0 to 2^64 - 1.
  newGame(seed, difficulty = 0) {
    const low = Number(seed & 0xffffffffn);
    const high = Number((seed >> 32n) & 0xffffffffn);
    this.wasm.web_new_game(low, high, difficulty);
  }

  // One frame; while a finger drags (dragPress to dragRelease, field pixels)
  // the ship follows it 1:1.
  step(input) { return this.wasm.web_step(input >>> 0) !== 0; }
  dragPress(x, y) { this.wasm.web_drag_press(x, y); }
  dragMove(x, y) { this.wasm.web_drag_move(x, y); }
  dragRelease() { this.wasm.web_drag_release(); }
  botInput() { return this.wasm.web_bot_input() >>> 0; }

  // A fresh reading of the view; the arrays are copies, safe to keep.
  view() {
    const words = new Int32Array(this.wasm.memory.buffer, this.wasm.web_view(), VIEW_WORDS);
    const v = {};
    HEADER.forEach((name, i) => { v[name] = words[i]; });
    v.over = v.over !== 0;
    v.scriptFinished = v.scriptFinished !== 0;
    v.enemies = [];
    for (let slot = 0; slot < ENEMY_SLOTS; slot++) {
      const e = ENEMIES_AT + slot * ENEMY_WORDS;
      v.enemies.push({
        active: words[e], x: words[e + 1], y: words[e + 2], movePattern: words[e + 3],
        vx: words[e + 4], vy: words[e + 5], shotTimer: words[e + 6], aiType: words[e + 7],
        shotPattern: words[e + 8], spawnPattern: words[SPAWN_PATTERN_AT + slot],
      });
    }
    const array = (k) => words.slice(BULLETS_AT + k * BULLET_SLOTS, BULLETS_AT + (k + 1) * BULLET_SLOTS);
    v.pbKind = array(0);
    v.pbX = array(1);
    v.pbY = array(2);
    v.ebActive = array(3);
    v.ebX = array(4);
    v.ebY = array(5);
    v.waveName = this.string(this.wasm.web_wave_name());
    return v;
  }

  events() {
    const count = this.wasm.web_event_count();
    const words = new Int32Array(this.wasm.memory.buffer, this.wasm.web_events(), count * 5);
    const out = [];
    for (let i = 0; i < count; i++) {
      const w = words.subarray(i * 5, i * 5 + 5);
      out.push({ kind: EVENT_KINDS[w[0]] ?? 'unknown', slot: w[1], pattern: w[2], x: w[3], y: w[4] });
    }
    return out;
  }

  // One frame back through the last ten seconds; false when none is kept.
  rewind() { return this.wasm.web_rewind() !== 0; }

  // Reads a recording's text for watching from any frame: its frame count,
  // or -1 when it is not a recording of this game (why in replayError()).
  // The game playing goes on until startReplay().
  openReplay(text) {
    const bytes = new TextEncoder().encode(text);
    const at = this.wasm.web_replay_buffer(bytes.length);
    new Uint8Array(this.wasm.memory.buffer, at, bytes.length).set(bytes);
    return this.wasm.web_replay_open();
  }

  replayError() { return this.string(this.wasm.web_replay_error()); }

  // Starts the opened recording's game: its seed (a BigInt), start difficulty
  // and inputs (a copy), as the engine read them.
  startReplay() {
    this.wasm.web_replay_start();
    const seed = (BigInt(this.wasm.web_replay_seed_high() >>> 0) << 32n) | BigInt(this.wasm.web_replay_seed_low() >>> 0);
    const frames = this.wasm.web_replay_frames();
    const inputs = new Uint32Array(this.wasm.memory.buffer, this.wasm.web_replay_inputs(), frames).slice();
    return { seed, difficulty: this.wasm.web_replay_difficulty(), inputs };
  }

  // The opened recording's game after `frame` frames; the frame reached.
  seekReplay(frame) { return this.wasm.web_replay_seek(frame); }
  // Its next frame as recorded, steered if it was; false at its end.
  stepReplay() { return this.wasm.web_replay_step() !== 0; }

  campaignTitle() { return this.string(this.wasm.web_campaign_title()); }
  recording() { return this.string(this.wasm.web_recording()); }

  string(pointer) {
    const bytes = new Uint8Array(this.wasm.memory.buffer, pointer);
    const end = bytes.indexOf(0);
    return new TextDecoder().decode(bytes.subarray(0, end));
  }
}
