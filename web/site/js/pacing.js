// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// When frames are drawn, as in the desktop game: the game runs exactly 60
// ticks a second of the page's clock, whatever the display's rate. At about
// 60 Hz each frame runs the nearest whole number of ticks to its length (one:
// never a tick drawn twice, however the frames jitter), the clock made up for
// only once it is two ticks off; a display faster than the ticks (120, 144 Hz)
// gets frames between them, drawn `fraction` of the way from the previous
// tick to the current one. Hit-stop: after a tick in which something hit
// hard, the game's clock holds a few frames while the flash and the shake go
// on; how long comes from the tick's events alone, so a recording, played
// again, holds where the game held.
export const TICKS_PER_SECOND = 60;
const TICK = 1000;  // one tick in the pacer's units: milliseconds x TICKS_PER_SECOND
const MOST_TICKS_A_FRAME = 5;  // after a stall, one tick runs, not a flood
const BLEND_BELOW = 0.9;  // frames shorter on average than this share of a tick are blended
const LOCK_ABOVE = 1.1;  // ... and from BLEND_BELOW to this, a whole number of ticks each
const MOST_BEHIND = 2;  // ticks off before the clock is made up for
const AVERAGE_WEIGHT = 1 / 8;

export class FramePacer {
  constructor(now) {
    this.last = now;
    this.owed = TICK / 2;  // mid-tick: jitter either way crosses no tick
    this.ticksPerFrame = 1;  // a running average of the frames' length, in ticks
    this.behind = 0;  // ticks due but not yet run (run ahead: negative)
  }

  // At each animation frame (its timestamp, in ms): { ticks, blend, fraction }.
  advance(now) {
    let passed = Math.max(now - this.last, 0) * TICKS_PER_SECOND;
    this.last = now;
    if (passed > MOST_TICKS_A_FRAME * TICK) {
      passed = TICK;
      this.owed = TICK / 2;
      this.behind = 0;
    }
    this.owed += passed;
    const due = Math.floor(this.owed / TICK);
    this.owed -= due * TICK;
    this.ticksPerFrame += (passed / TICK - this.ticksPerFrame) * AVERAGE_WEIGHT;
    const blend = this.ticksPerFrame < BLEND_BELOW;
    let ticks;
    if (!blend && this.ticksPerFrame <= LOCK_ABOVE) {
      ticks = Math.floor((passed + TICK / 2) / TICK);
      this.behind += due - ticks;
      if (this.behind >= MOST_BEHIND) {
        ticks += 1;
        this.behind -= 1;
      } else if (this.behind <= -MOST_BEHIND && ticks > 0) {
        ticks -= 1;
        this.behind += 1;
      }
    } else {
      ticks = Math.max(due + this.behind, 0);
      this.behind = 0;
    }
    return { ticks, blend, fraction: blend ? Math.min(Math.max(this.owed / TICK, 0), 1 - 1e-9) : 0 };
  }
}

export const KILL_HOLD_FRAMES = 2;  // an enemy destroyed
export const MULTI_KILL_HOLD_FRAMES = 3;  // two or more in one tick, or a bomb
export const HIT_HOLD_FRAMES = 4;  // the ship hit
export const LAST_LIFE_HOLD_FRAMES = 6;  // its last life
export const KILL_HOLD_GAP_TICKS = 12;  // a kill this soon after a hold does not hold

// The frames to hold after a tick with these events (the view after it),
// given the tick of the last hold (-1: none).
export function holdFrames(events, view, lastHoldTick) {
  const kills = events.filter((e) => e.kind === 'destroyed').length;
  if (events.some((e) => e.kind === 'playerHit')) return view.lives <= 0 ? LAST_LIFE_HOLD_FRAMES : HIT_HOLD_FRAMES;
  if (lastHoldTick >= 0 && view.tick - lastHoldTick < KILL_HOLD_GAP_TICKS) return 0;
  if (kills > 1 || events.some((e) => e.kind === 'bomb')) return MULTI_KILL_HOLD_FRAMES;
  return kills === 1 ? KILL_HOLD_FRAMES : 0;
}

export class HitStop {
  constructor() { this.clear(); }

  clear() {
    this.left = 0;
    this.held = 0;  // frames held so far of the hold under way
    this.lastHoldTick = -1;
  }

  afterTick(events, view) {
    this.held = 0;
    const frames = holdFrames(events, view, this.lastHoldTick);
    if (frames === 0) return;
    this.left = frames;
    this.lastHoldTick = view.tick;
  }

  // At each tick of the clock: true (one frame fewer left) while the game holds.
  hold() {
    if (this.left === 0) {
      this.held = 0;
      return false;
    }
    this.left -= 1;
    this.held += 1;
    return true;
  }
}

// Farther than this in one tick (either axis) is not one object moving.
export const MOST_BLENDED_STEP = 40;

function oneStep(fromX, fromY, toX, toY) {
  return Math.abs(toX - fromX) <= MOST_BLENDED_STEP && Math.abs(toY - fromY) <= MOST_BLENDED_STEP;
}

function between(from, to, fraction) { return from + Math.round(fraction * (to - from)); }

// The current view with the ship, the enemies and both sides' bullets at
// previous + fraction x (current - previous); what appeared or vanished in
// the current tick (its events, or a slot free in either view), or whose slot
// holds another, stays where the current tick has it. Only for drawing.
export function blended(previous, current, events, fraction) {
  const changed = new Set(events.filter((e) => ['spawned', 'destroyed', 'rammed', 'escaped'].includes(e.kind))
    .map((e) => e.slot));
  const view = { ...current };
  if (previous.respawn === 0 && current.respawn === 0 && oneStep(previous.px, previous.py, current.px, current.py)) {
    view.px = between(previous.px, current.px, fraction);
    view.py = between(previous.py, current.py, fraction);
  }
  view.enemies = current.enemies.map((to, slot) => {
    const from = previous.enemies[slot];
    if (changed.has(slot) || !from || from.active === 0 || to.active === 0
      || from.spawnPattern !== to.spawnPattern || !oneStep(from.x, from.y, to.x, to.y)) return to;
    return { ...to, x: between(from.x, to.x, fraction), y: between(from.y, to.y, fraction) };
  });
  const bullets = (active, same, xs, ys) => {
    const x = Int32Array.from(current[xs]);
    const y = Int32Array.from(current[ys]);
    for (let i = 0; i < x.length; i++) {
      if (current[active][i] === 0 || !same(i)
        || !oneStep(previous[xs][i], previous[ys][i], current[xs][i], current[ys][i])) continue;
      x[i] = between(previous[xs][i], current[xs][i], fraction);
      y[i] = between(previous[ys][i], current[ys][i], fraction);
    }
    return [x, y];
  };
  [view.pbX, view.pbY] = bullets('pbKind', (i) => previous.pbKind[i] === current.pbKind[i], 'pbX', 'pbY');
  [view.ebX, view.ebY] = bullets('ebActive', (i) => previous.ebActive[i] !== 0, 'ebX', 'ebY');
  return view;
}
