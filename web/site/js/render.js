// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Drawing the HUD's strip and the field below it on an 800 x 632 canvas; the
// field is drawn in the game's own coordinates, moved down by the strip.
import { Effects, fieldBackground, shakeOffset, shieldHoldingOff } from './effects.js';
import { colours } from './colours.js';
import * as palette from './palette.js';
import {
  BULLET_FREE, BULLET_PLAIN, BULLET_WEAVE_LEFT, FIELD_HEIGHT, FIELD_WIDTH, INVINCIBLE_TICKS, SHIP_HIT_HEIGHT,
  SHIP_HIT_WIDTH, SHIP_HIT_X, SHIP_HIT_Y,
} from './rules.js';

export { FIELD_WIDTH, FIELD_HEIGHT, INVINCIBLE_TICKS };
export const HUD_HEIGHT = 32;  // the strip above the field, which it never covers
export const FRAME_HEIGHT = HUD_HEIGHT + FIELD_HEIGHT;

// The pictures cover their position's box; the library's hit boxes lie
// inside these (player 40 x 20, enemy 30 x 20).
export const SHIP_WIDTH = 40;
export const SHIP_HEIGHT = 20;
export const ENEMY_WIDTH = 30;
export const ENEMY_HEIGHT = 20;
const PLAIN_BULLET = { width: 4, height: 10 };
const ENEMY_BULLET_GLOW_RADIUS = 5;
const ENEMY_BULLET_CORE_RADIUS = 2.5;
const SHIELD_RADIUS = 27;

// The pixels an enemy bullet hits the ship in (the library's box, open at its left and top).
export function shipHitBox(px, py) {
  return { x: px + SHIP_HIT_X, y: py + SHIP_HIT_Y, w: SHIP_HIT_WIDTH, h: SHIP_HIT_HEIGHT };
}

// Seventeen blues, violets and pinks, one per movement pattern (as the enemy
// was spawned), none of them the ship's or a bullet's colour; the same as the
// desktop game's and brumvik-sim's pictures. These are the standard palette's;
// the drawing takes the chosen palette's (colours.js).
export const PATTERN_COLOURS = palette.PATTERNS;
export const UNKNOWN_PATTERN_COLOUR = palette.UNKNOWN_PATTERN;
export const PLAYER_COLOUR = palette.SHIP;
export const PLAIN_BULLET_COLOUR = palette.PLAIN_BULLET;
export const WEAVE_LEFT_COLOUR = palette.WEAVE_LEFT_BULLET;
export const WEAVE_RIGHT_COLOUR = palette.WEAVE_RIGHT_BULLET;
export const ENEMY_BULLET_COLOUR = palette.ENEMY_BULLET;
export const HIT_BOX_COLOUR = palette.HIT_BOX;
export const BACKGROUND = palette.BACKGROUND;
export const WARNING = palette.WARNING;
export const HIT_FLASH = palette.HIT_FLASH;

function withAlpha(hex, alpha) {
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

// The sky: stars scattered by a hash (no rows after a restart), in three
// layers drifting down at different speeds and shifting against the ship.
const STAR_COUNT = 110;
const LAYER_SPEED = [0.12, 0.3, 0.65];
const LAYER_SIDEWAYS = [0, 0.03, 0.08];
const LAYER_SIZE = [1, 2, 2];
const START_X = 380;

export const WEAPON_NAMES = ['SPREAD', 'WEAVE', 'TWIN'];

const FONT = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace';

// The desktop game's 32-bit hash, for the same scatter of stars.
export function hash32(x) {
  x = (x ^ (x >>> 16)) >>> 0;
  x = Math.imul(x, 0x7feb352d) >>> 0;
  x = (x ^ (x >>> 15)) >>> 0;
  x = Math.imul(x, 0x846ca68b) >>> 0;
  return (x ^ (x >>> 16)) >>> 0;
}

export function timeText(ticks) {
  const seconds = Math.floor(ticks / 60);
  return `${Math.floor(seconds / 60)}m${String(seconds % 60).padStart(2, '0')}s`;
}

export class Renderer {
  constructor(canvas) {
    this.ctx = canvas.getContext('2d');
    this.stars = Array.from({ length: STAR_COUNT }, (_, i) => {
      const h = hash32(i + 1);
      return { x: hash32(h) % FIELD_WIDTH, y: hash32((h ^ 0x9e3779b9) >>> 0) % FIELD_HEIGHT, layer: h % 3 };
    });
    this.effects = new Effects();
  }

  addEvents(events, view) { this.effects.add(events, view); }

  // Runs draw with the field's coordinates: below the strip, moved by the shake, clipped.
  inField(shake, draw) {
    const c = this.ctx;
    c.save();
    c.translate(shake.x, HUD_HEIGHT + shake.y);
    c.beginPath();
    c.rect(0, 0, FIELD_WIDTH, FIELD_HEIGHT);
    c.clip();
    draw();
    c.restore();
  }

  // A frame without a game (loading, the title): the sky and an empty strip.
  background(skyFrame) {
    this.strip();
    this.inField({ x: 0, y: 0 }, () => this.sky(skyFrame, colours().BACKGROUND, START_X));
  }

  sky(skyFrame, colour, shipX) {
    const c = this.ctx;
    c.fillStyle = colour;
    c.fillRect(0, 0, FIELD_WIDTH, FIELD_HEIGHT);
    const offset = shipX - START_X;
    for (const s of this.stars) {
      const x = (((s.x - offset * LAYER_SIDEWAYS[s.layer]) % FIELD_WIDTH) + FIELD_WIDTH) % FIELD_WIDTH;
      const y = (s.y + skyFrame * LAYER_SPEED[s.layer]) % FIELD_HEIGHT;
      c.fillStyle = colours().STARS[s.layer];
      c.fillRect(Math.trunc(x), Math.trunc(y), LAYER_SIZE[s.layer], LAYER_SIZE[s.layer]);
    }
  }

  // The whole frame of a game; extras: { slow, mode, notice, danger, frame, skyFrame, shake, held }
  // (shake false: the field stands still; held: frames of a hit-stop so far, through which it shakes on).
  field(view, extras = {}) {
    const shake = extras.shake === false ? { x: 0, y: 0 } : shakeOffset(view, extras.held ?? 0);
    this.strip();
    this.inField(shake, () => {
      this.sky(extras.skyFrame ?? view.tick, fieldBackground(view), view.px);
      this.effects.drawUnder(this.ctx, view);
      this.enemies(view);
      this.entryMarkers(view);
      this.playerBullets(view);
      this.enemyBullets(view);
      if (!view.over && view.respawn === 0) {  // away for a moment after a lost life
        this.ship(view);
        this.shield(view);
        if (extras.slow) this.hitBox(view);
      }
      this.effects.drawOver(this.ctx, view, FONT);
      if (extras.danger ?? (!view.over && shieldHoldingOff(view))) this.moveWarning(view);
    });
    this.hud(view, extras);
    return shake;
  }

  // The danger warning beside the ship, on the side with room for it.
  moveWarning(view) {
    const c = this.ctx;
    const left = view.px > FIELD_WIDTH - 120;
    c.font = `bold 13px ${FONT}`;
    c.textBaseline = 'top';
    c.textAlign = left ? 'right' : 'left';
    c.fillStyle = colours().WARNING;
    c.fillText('MOVE!', left ? view.px - 6 : view.px + SHIP_WIDTH + 6, view.py + 2);
    c.textAlign = 'left';
  }

  enemies(view) {
    const c = this.ctx;
    for (const e of view.enemies) {
      if (e.active === 0) continue;
      c.fillStyle = colours().PATTERNS[e.spawnPattern] ?? colours().UNKNOWN_PATTERN;
      c.beginPath();
      // A wedge pointing down at the player, with swept wings.
      c.moveTo(e.x, e.y);
      c.lineTo(e.x + ENEMY_WIDTH, e.y);
      c.lineTo(e.x + ENEMY_WIDTH - 6, e.y + 10);
      c.lineTo(e.x + ENEMY_WIDTH / 2, e.y + ENEMY_HEIGHT);
      c.lineTo(e.x + 6, e.y + 10);
      c.closePath();
      c.fill();
      c.fillStyle = colours().BACKGROUND;
      c.fillRect(e.x + ENEMY_WIDTH / 2 - 3, e.y + 4, 6, 4);
    }
  }

  enemyBullets(view) {
    const c = this.ctx;
    for (let i = 0; i < view.ebActive.length; i++) {
      if (view.ebActive[i] === 0) continue;
      c.fillStyle = colours().ENEMY_BULLET_GLOW;
      c.beginPath();
      c.arc(view.ebX[i], view.ebY[i], ENEMY_BULLET_GLOW_RADIUS, 0, Math.PI * 2);
      c.fill();
      c.fillStyle = colours().ENEMY_BULLET;
      c.beginPath();
      c.arc(view.ebX[i], view.ebY[i], ENEMY_BULLET_CORE_RADIUS, 0, Math.PI * 2);
      c.fill();
    }
  }

  playerBullets(view) {
    const c = this.ctx;
    for (let i = 0; i < view.pbKind.length; i++) {
      const kind = view.pbKind[i];
      if (kind === BULLET_FREE) continue;
      const x = view.pbX[i];
      const y = view.pbY[i];
      if (kind === BULLET_PLAIN) {
        c.fillStyle = colours().PLAIN_BULLET;
        c.fillRect(x, y, PLAIN_BULLET.width, PLAIN_BULLET.height);
      } else {
        c.fillStyle = kind === BULLET_WEAVE_LEFT ? colours().WEAVE_LEFT_BULLET : colours().WEAVE_RIGHT_BULLET;
        c.beginPath();
        c.ellipse(x + 2, y + 4, 3, 5, 0, 0, Math.PI * 2);
        c.fill();
      }
    }
  }

  ship(view) {
    const c = this.ctx;
    const polygon = (colour, corners) => {
      c.fillStyle = colour;
      c.beginPath();
      corners.forEach(([x, y], i) => (i === 0 ? c.moveTo(view.px + x, view.py + y) : c.lineTo(view.px + x, view.py + y)));
      c.closePath();
      c.fill();
    };
    const flame = 4 + (view.tick % 3) * 2;
    polygon(colours().SHIP_FLAME, [[17, 15], [23, 15], [20, 16 + flame]]);
    // An arrowhead with a notch in its tail.
    polygon(colours().SHIP, [[20, 0], [40, 20], [20, 15], [0, 20]]);
    c.fillStyle = colours().SHIP_COCKPIT;
    c.fillRect(view.px + SHIP_WIDTH / 2 - 2, view.py + 6, 4, 6);
  }

  // While invulnerable: a ring whose arc shrinks with the time left, blinking in its last third.
  shield(view) {
    if (view.invincible <= 0) return;
    if (view.invincible < INVINCIBLE_TICKS / 3 && Math.floor(view.invincible / 4) % 2 === 1) return;
    const c = this.ctx;
    const start = -Math.PI / 2;
    c.strokeStyle = withAlpha(colours().SHIELD, 0.8);
    c.lineWidth = 2;
    c.beginPath();
    c.arc(view.px + SHIP_WIDTH / 2, view.py + SHIP_HEIGHT / 2, SHIELD_RADIUS,
      start, start + (2 * Math.PI * Math.min(view.invincible, INVINCIBLE_TICKS)) / INVINCIBLE_TICKS);
    c.stroke();
  }

  // The box enemy bullets hit, outlined, with a dot at its centre.
  hitBox(view) {
    const c = this.ctx;
    const box = shipHitBox(view.px, view.py);
    c.fillStyle = colours().HIT_BOX;
    c.fillRect(box.x, box.y, box.w, 1);
    c.fillRect(box.x, box.y + box.h - 1, box.w, 1);
    c.fillRect(box.x, box.y, 1, box.h);
    c.fillRect(box.x + box.w - 1, box.y, 1, box.h);
    // The centre in a colour of its own on a dark ground: the white cockpit cannot hide it.
    c.fillStyle = colours().BACKGROUND;
    c.fillRect(box.x + Math.floor(box.w / 2) - 2, box.y + Math.floor(box.h / 2) - 2, 5, 5);
    c.fillStyle = colours().HIT_SPARK;
    c.fillRect(box.x + Math.floor(box.w / 2) - 1, box.y + Math.floor(box.h / 2) - 1, 3, 3);
  }

  // A marker on the edge for an enemy out of sight that is coming in: from
  // below, or above the top while it may already fire.
  entryMarkers(view) {
    const c = this.ctx;
    c.fillStyle = colours().WARNING;
    for (const e of view.enemies) {
      if (e.active === 0) continue;
      const below = e.y >= FIELD_HEIGHT;
      if (!below && !(e.y + ENEMY_HEIGHT <= 0 && e.movePattern > 0)) continue;
      const x = Math.min(Math.max(e.x + ENEMY_WIDTH / 2, 8), FIELD_WIDTH - 8);
      c.beginPath();
      const [tip, base] = below ? [FIELD_HEIGHT - 12, FIELD_HEIGHT - 2] : [12, 2];
      c.moveTo(x, tip);
      c.lineTo(x + 7, base);
      c.lineTo(x - 7, base);
      c.fill();
    }
  }

  strip(colour = colours().HUD_BAR) {
    const c = this.ctx;
    c.fillStyle = colour;
    c.fillRect(0, 0, FIELD_WIDTH, HUD_HEIGHT);
    c.fillStyle = colours().HUD_RULE;
    c.fillRect(0, HUD_HEIGHT - 1, FIELD_WIDTH, 1);
  }

  hud(view, extras) {
    const c = this.ctx;
    const danger = extras.danger ?? (!view.over && shieldHoldingOff(view));
    const warn = danger && Math.floor((extras.frame ?? view.tick) / 6) % 2 === 0;
    if (warn) this.strip(colours().HIT_FLASH);
    c.font = `bold 16px ${FONT}`;
    c.textBaseline = 'middle';
    c.textAlign = 'left';
    const middle = HUD_HEIGHT / 2;
    const GAP = 22;
    const item = (label, value, x, labelColour = colours().HUD_DIM) => {
      c.fillStyle = labelColour;
      c.fillText(label, x, middle);
      const valueX = x + c.measureText(label).width + 6;
      c.fillStyle = colours().HUD_TEXT;
      c.fillText(value, valueX, middle);
      return valueX + c.measureText(value).width + GAP;
    };
    let x = item('SCORE', String(view.score).padStart(6, '0'), 10);
    x = item('LIVES', '', x, warn ? colours().WARNING : colours().HUD_DIM) - GAP;
    const lives = Math.min(Math.max(view.lives, 0), 8);
    c.fillStyle = colours().SHIP;
    const top = (HUD_HEIGHT - 15) / 2;
    for (let i = 0; i < lives; i++) {
      c.beginPath();
      c.moveTo(x + i * 16 + 6, top);
      c.lineTo(x + i * 16 + 12, top + 15);
      c.lineTo(x + i * 16, top + 15);
      c.closePath();
      c.fill();
    }
    x += Math.max(lives * 16, 12) + GAP;
    x = item('DIFF', String(view.difficulty), x);
    x = item('WEAPON', WEAPON_NAMES[view.weapon] ?? '?', x);
    const wave = view.wave > 0 ? `WAVE ${view.wave}  ${view.waveName}` : '';
    const right = danger ? 'SHIELD HOLDING - MOVE!'
      : extras.notice ? extras.notice : `${extras.mode ? `${extras.mode}  ` : ''}${wave}`;
    c.fillStyle = danger ? colours().WARNING : extras.notice ? colours().HUD_TEXT : colours().HUD_DIM;
    c.textAlign = 'right';
    c.fillText(fitText(c, right, FIELD_WIDTH - 10 - x), FIELD_WIDTH - 10, middle);
    c.textAlign = 'left';
  }

  // A dimmed field with lines of text in the middle: the title, pause and game-over screens.
  overlay(lines, top = null) {
    const c = this.ctx;
    this.inField({ x: 0, y: 0 }, () => {
      c.fillStyle = 'rgba(7, 11, 26, 0.72)';
      c.fillRect(0, 0, FIELD_WIDTH, FIELD_HEIGHT);
      c.textAlign = 'center';
      c.textBaseline = 'middle';
      const first = top ?? FIELD_HEIGHT / 2 - (lines.length * 34) / 2;
      lines.forEach((line, i) => {
        c.font = `${line.big ? 'bold 44px' : '18px'} ${FONT}`;
        c.fillStyle = line.colour ?? (line.big ? colours().SHIP : colours().HUD_TEXT);
        c.fillText(line.text, FIELD_WIDTH / 2, first + i * 34 + (line.big ? 0 : 8));
      });
      c.textAlign = 'left';
    });
  }

  // The name entry of a table score: three slots and OK (the cursor's in the
  // ship's colour), the characters a slot may hold, and a hint.
  nameEntry({ place, score, name, cursor, characters, hint }, top) {
    this.overlay([{ text: 'NEW HIGH SCORE', big: true }, { text: `#${place}  with ${score} points` },
      { text: 'ENTER YOUR NAME' }], top);
    const c = this.ctx;
    this.inField({ x: 0, y: 0 }, () => {
      const SLOT = { w: 56, h: 64, pitch: 72, top: 150 };
      const OK_WIDTH = 72;
      const left = (FIELD_WIDTH - (name.length * SLOT.pitch + OK_WIDTH)) / 2;
      const box = (x, w, chosen) => {
        c.strokeStyle = chosen ? colours().SHIP : colours().HUD_DIM;
        c.lineWidth = chosen ? 3 : 1;
        c.strokeRect(x + c.lineWidth / 2, SLOT.top + c.lineWidth / 2, w - c.lineWidth, SLOT.h - c.lineWidth);
        return chosen ? colours().SHIP : colours().HUD_TEXT;
      };
      c.textAlign = 'center';
      c.textBaseline = 'middle';
      [...name].forEach((letter, i) => {
        const x = left + i * SLOT.pitch;
        c.fillStyle = box(x, SLOT.w, cursor === i);
        c.font = `bold 44px ${FONT}`;
        c.fillText(letter, x + SLOT.w / 2, SLOT.top + SLOT.h / 2);
      });
      const okX = left + name.length * SLOT.pitch;
      c.fillStyle = box(okX, OK_WIDTH, cursor === name.length);
      c.font = `18px ${FONT}`;
      c.fillText('OK', okX + OK_WIDTH / 2, SLOT.top + SLOT.h / 2);
      const PITCH = 22;
      const shown = cursor < name.length ? name[cursor] : '';
      const first = (FIELD_WIDTH - characters.length * PITCH) / 2 + PITCH / 2;
      [...characters].forEach((ch, i) => {
        c.font = ch === shown ? `bold 16px ${FONT}` : `14px ${FONT}`;
        c.fillStyle = ch === shown ? colours().SHIP : colours().HUD_DIM;
        c.fillText(ch, first + i * PITCH, 246);
      });
      c.font = `14px ${FONT}`;
      c.fillStyle = colours().HUD_TEXT;
      c.fillText(hint, FIELD_WIDTH / 2, 282);
      c.textAlign = 'left';
    });
  }

  // Small lines of a table (the high scores) from `top` down, in field coordinates.
  table(rows, top) {
    const c = this.ctx;
    this.inField({ x: 0, y: 0 }, () => {
      c.font = `13px ${FONT}`;
      c.textAlign = 'center';
      c.textBaseline = 'middle';
      rows.forEach((row, i) => {
        c.fillStyle = row.colour ?? colours().HUD_DIM;
        c.fillText(row.text, FIELD_WIDTH / 2, top + i * 18);
      });
      c.textAlign = 'left';
    });
  }
}

// The longest start of `text` (then "…") that fits `room` pixels in the current font.
export function fitText(c, text, room) {
  if (c.measureText(text).width <= room) return text;
  const chars = Array.from(text);
  while (chars.length > 0) {
    chars.pop();
    const cut = `${chars.join('')}…`;
    if (c.measureText(cut).width <= room) return cut;
  }
  return '';
}
