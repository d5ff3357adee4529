// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// What makes a hit felt, as in the desktop game: bursts of sparks where
// enemies die, score popups, a red flash and a short shake when the ship is
// hit. Cosmetic and worked out from the game alone (its events and tick);
// nothing is drawn over the ship's hit box.
import { colours } from './colours.js';
import {
  ENEMY_HEIGHT, ENEMY_WIDTH, INVINCIBLE_TICKS, SHIP_HEIGHT, SHIP_WIDTH, hash32, shipHitBox,
} from './render.js';
import { SCORE_PER_ENEMY } from './rules.js';

const BURST_FRAMES = 28;
const POPUP_FRAMES = 45;
const SHAKE_FRAMES = 12;
const FLASH_FRAMES = 14;
const RING_FRAMES = 18;
const DEATH_CLEAR_RADIUS = 160;  // the game's: a lost life clears this far round the ship
const RESPAWN_CLEAR_RADIUS = 120;  // and this far round the start as it returns
const BOMB_RING_RADIUS = 520;
const SPARKS = 14;
const SPARK_DRAG = 0.93;
const SHAKE_PIXELS = 5;
const POPUP_RISE = 30;
const SCORE_PER_KILL = SCORE_PER_ENEMY;
const DANGER_MARGIN = 6;

export function framesSinceHit(view) {
  if (view.over || view.hitTick < 0 || view.tick - view.hitTick >= INVINCIBLE_TICKS) return -1;
  return view.tick - view.hitTick;
}

// Sideways and down, never up under the HUD, never so far that the ship's hit box leaves the frame.
// held: frames of a hit-stop so far, through which it goes on shaking.
export function shakeOffset(view, held = 0) {
  const since = framesSinceHit(view);
  if (since < 0 || since >= SHAKE_FRAMES) return { x: 0, y: 0 };
  const reach = Math.trunc((SHAKE_PIXELS * (SHAKE_FRAMES - since)) / SHAKE_FRAMES);
  const h = held > 0 ? hash32((hash32(view.tick >>> 0) + held) >>> 0) : hash32(view.tick >>> 0);
  const box = shipHitBox(view.px, view.py);
  const dx = (h % (2 * reach + 1)) - reach;
  const dy = (h >>> 16) % (reach + 1);
  return {
    x: Math.min(Math.max(dx, -Math.max(box.x, 0)), Math.max(800 - (box.x + box.w), 0)),
    y: Math.min(dy, Math.max(600 - (box.y + box.h), 0)),
  };
}

function rgb(hex) { return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)); }

export function fieldBackground(view) {
  const since = framesSinceHit(view);
  if (since < 0 || since >= FLASH_FRAMES) return colours().BACKGROUND;
  const [from, to] = [rgb(colours().HIT_FLASH), rgb(colours().BACKGROUND)];
  const c = from.map((f, i) => Math.trunc(to[i] + ((f - to[i]) * since) / FLASH_FRAMES));
  return `rgb(${c.join(', ')})`;
}

// The shield is up and a bullet or enemy is where, without it, the ship would be hit.
export function shieldHoldingOff(view) {
  if (view.over || view.invincible <= 0 || view.respawn > 0) return false;
  const b = shipHitBox(view.px, view.py);
  for (let i = 0; i < view.ebActive.length; i++) {
    if (view.ebActive[i] === 0) continue;
    const x = view.ebX[i];
    const y = view.ebY[i];
    if (x >= b.x - DANGER_MARGIN && x < b.x + b.w + DANGER_MARGIN
      && y >= b.y - DANGER_MARGIN && y < b.y + b.h + DANGER_MARGIN) return true;
  }
  return view.enemies.some((e) => e.active !== 0
    && e.x < view.px + SHIP_WIDTH + DANGER_MARGIN && e.x + ENEMY_WIDTH > view.px - DANGER_MARGIN
    && e.y < view.py + SHIP_HEIGHT + DANGER_MARGIN && e.y + ENEMY_HEIGHT > view.py - DANGER_MARGIN);
}

// Clips to the field but the ship's hit box, then draws.
function aroundHitBox(c, view, draw) {
  const b = shipHitBox(view.px, view.py);
  c.save();
  c.beginPath();
  c.rect(-50, -50, 900, 700);
  c.rect(b.x, b.y, b.w, b.h);
  c.clip('evenodd');
  draw();
  c.restore();
}

export class Effects {
  constructor() { this.clear(); }

  clear() {
    this.bursts = [];
    this.popups = [];
    this.rings = [];  // the edges of clearings of enemy bullets, spreading out
  }

  add(events, view) {
    this.forget(view.tick);
    for (const e of events) {
      const seed = hash32((Math.imul(view.tick, 977) + e.slot + 1) >>> 0);
      if (e.kind === 'destroyed' || e.kind === 'rammed') {
        const x = e.x + ENEMY_WIDTH / 2;
        const y = e.y + ENEMY_HEIGHT / 2;
        this.bursts.push({ x, y, colour: colours().PATTERNS[e.pattern] ?? colours().UNKNOWN_PATTERN, tick: view.tick, seed });
        if (e.kind === 'destroyed') {
          this.popups.push({ x, y, points: SCORE_PER_KILL * view.multiplier, tick: view.tick });
        }
      } else if (e.kind === 'playerHit') {
        const x = e.x + SHIP_WIDTH / 2;
        const y = e.y + SHIP_HEIGHT / 2;
        this.bursts.push({ x, y, colour: colours().HIT_SPARK, tick: view.tick, seed });
        this.bursts.push({ x, y, colour: colours().HIT_SPARK, tick: view.tick, seed: hash32(seed) });
        if (view.respawn > 0) this.rings.push({ x, y, radius: DEATH_CLEAR_RADIUS, tick: view.tick });
      } else if (e.kind === 'bomb') {
        this.rings.push({ x: e.x + SHIP_WIDTH / 2, y: e.y + SHIP_HEIGHT / 2, radius: BOMB_RING_RADIUS, tick: view.tick });
      } else if (e.kind === 'respawned') {
        this.rings.push({ x: e.x + SHIP_WIDTH / 2, y: e.y + SHIP_HEIGHT / 2, radius: RESPAWN_CLEAR_RADIUS, tick: view.tick });
      }
    }
  }

  // Also those of "later" ticks, should the game have been set back.
  forget(tick) {
    this.bursts = this.bursts.filter((b) => b.tick <= tick && tick - b.tick < BURST_FRAMES);
    this.popups = this.popups.filter((p) => p.tick <= tick && tick - p.tick < POPUP_FRAMES);
    this.rings = this.rings.filter((g) => g.tick <= tick && tick - g.tick < RING_FRAMES);
  }

  drawUnder(c, view) {
    this.forget(view.tick);
    for (const g of this.rings) {
      const t = (view.tick - g.tick + 1) / RING_FRAMES;
      c.globalAlpha = 0.86 * (1 - t);
      c.strokeStyle = colours().SHIELD;
      c.lineWidth = 1;
      c.beginPath();
      c.arc(g.x, g.y, g.radius * Math.sqrt(t), 0, 2 * Math.PI);
      c.stroke();
    }
    c.globalAlpha = 1;
    if (this.bursts.length === 0) return;
    aroundHitBox(c, view, () => {
      for (const b of this.bursts) {
        const age = view.tick - b.tick;
        const flown = (1 - SPARK_DRAG ** age) / (1 - SPARK_DRAG);
        c.globalAlpha = 0.9 * (1 - age / BURST_FRAMES);
        c.fillStyle = b.colour;
        const size = age < BURST_FRAMES / 2 ? 3 : 2;
        for (let k = 0; k < SPARKS; k++) {
          const h = hash32((b.seed + k) >>> 0);
          const angle = (2 * Math.PI * (k + (h & 0xff) / 256)) / SPARKS;
          const speed = 1.2 + (2.6 * ((h >>> 8) & 0xff)) / 256;
          c.fillRect(b.x + Math.round(Math.cos(angle) * speed * flown) - 1,
            b.y + Math.round(Math.sin(angle) * speed * flown) - 1, size, size);
        }
        if (age < 5) {  // the first moment: a white flash the size of an enemy
          c.globalAlpha = (200 - 35 * age) / 255;
          c.fillStyle = '#ffffff';
          c.fillRect(b.x - ENEMY_WIDTH / 2 + 2 * age, b.y - ENEMY_HEIGHT / 2 + age,
            ENEMY_WIDTH - 4 * age, ENEMY_HEIGHT - 2 * age);
        }
      }
      c.globalAlpha = 1;
    });
  }

  drawOver(c, view, font) {
    this.forget(view.tick);
    if (this.popups.length === 0) return;
    aroundHitBox(c, view, () => {
      c.font = `13px ${font}`;
      c.textAlign = 'center';
      c.textBaseline = 'top';
      c.fillStyle = colours().HUD_TEXT;
      for (const p of this.popups) {
        const age = view.tick - p.tick;
        c.globalAlpha = (POPUP_FRAMES - age) / POPUP_FRAMES;
        c.fillText(`+${p.points}`, p.x, p.y - 18 - (POPUP_RISE * age) / POPUP_FRAMES);
      }
      c.globalAlpha = 1;
      c.textAlign = 'left';
    });
  }
}
