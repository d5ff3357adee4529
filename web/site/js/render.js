// Drawing the field, the HUD and the title and game-over screens on an
// 800 x 600 canvas, in the game's own coordinates.
export const FIELD_WIDTH = 800;
export const FIELD_HEIGHT = 600;

// The pictures cover their position's box; the library's hit boxes lie
// inside these (player 40 x 20, enemy 30 x 20).
const SHIP_WIDTH = 40;
const SHIP_HEIGHT = 20;
const ENEMY_WIDTH = 30;
const ENEMY_HEIGHT = 20;
const PLAIN_BULLET = { width: 4, height: 10 };
const ENEMY_BULLET_RADIUS = 4;
const BLINK_FRAMES = 4;  // the ship blinks on and off this often while invulnerable
const STAR_COUNT = 90;

// Seventeen hues around the colour wheel, one per movement pattern (as the
// enemy was spawned), the same as brumvik-sim's pictures.
const PATTERNS = 17;
function patternColour(pattern) {
  const h = ((pattern * 360) / PATTERNS % 360) / 60;
  const s = 0.7;
  const v = 0.95;
  const c = v * s;
  const x = c * (1 - Math.abs((h % 2) - 1));
  const [r, g, b] = [[c, x, 0], [x, c, 0], [0, c, x], [0, x, c], [x, 0, c], [c, 0, x]][Math.min(Math.trunc(h), 5)];
  const m = v - c;
  const hex = (t) => Math.trunc((t + m) * 255).toString(16).padStart(2, '0');
  return `#${hex(r)}${hex(g)}${hex(b)}`;
}
export const PATTERN_COLOURS = Array.from({ length: PATTERNS }, (_, p) => patternColour(p));
export const UNKNOWN_PATTERN_COLOUR = '#ffffff';
export const PLAYER_COLOUR = '#7ddc6a';
const SHIP_FLAME = '#ff9830';
export const PLAIN_BULLET_COLOUR = '#ffe24a';
export const WEAVE_LEFT_COLOUR = '#5ef2ff';
export const WEAVE_RIGHT_COLOUR = '#a8f7ff';
export const ENEMY_BULLET_COLOUR = '#ff3b5c';
const ENEMY_BULLET_RIM = '#ffd0d8';
const BACKGROUND = '#070b1a';
const HUD_TEXT = '#e8ecf5';
const HUD_DIM = '#8c96ab';

export const WEAPON_NAMES = ['SPREAD', 'WEAVE', 'TWIN'];

const FONT = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace';

export class Renderer {
  constructor(canvas) {
    this.ctx = canvas.getContext('2d');
    this.stars = Array.from({ length: STAR_COUNT }, (_, i) => ({
      x: (i * 7919) % FIELD_WIDTH,
      y: (i * 104729) % FIELD_HEIGHT,
      speed: 0.3 + ((i * 31) % 10) / 10,
    }));
    this.blasts = [];
  }

  // Effects from the frame's events: a burst where an enemy died or the player was hit.
  addEvents(events) {
    for (const e of events) {
      if (e.kind === 'destroyed' || e.kind === 'rammed') {
        this.blasts.push({ x: e.x + ENEMY_WIDTH / 2, y: e.y + ENEMY_HEIGHT / 2, age: 0,
          colour: PATTERN_COLOURS[e.pattern] ?? UNKNOWN_PATTERN_COLOUR });
      } else if (e.kind === 'playerHit') {
        this.blasts.push({ x: e.x + SHIP_WIDTH / 2, y: e.y + SHIP_HEIGHT / 2, age: 0,
          colour: PLAYER_COLOUR });
      }
    }
  }

  background(tick) {
    const c = this.ctx;
    c.fillStyle = BACKGROUND;
    c.fillRect(0, 0, FIELD_WIDTH, FIELD_HEIGHT);
    c.fillStyle = '#3a4466';
    for (const s of this.stars) {
      const y = (s.y + tick * s.speed) % FIELD_HEIGHT;
      c.fillRect(s.x, y, 2, 2);
    }
  }

  field(view) {
    this.background(view.tick);
    this.enemies(view);
    this.enemyBullets(view);
    this.playerBullets(view);
    if (!view.over) this.ship(view);
    this.effects();
    this.hud(view);
  }

  enemies(view) {
    const c = this.ctx;
    for (const e of view.enemies) {
      if (e.active === 0) continue;
      const colour = PATTERN_COLOURS[e.spawnPattern] ?? UNKNOWN_PATTERN_COLOUR;
      c.fillStyle = colour;
      c.beginPath();
      // A wedge pointing down at the player, with swept wings.
      c.moveTo(e.x, e.y);
      c.lineTo(e.x + ENEMY_WIDTH, e.y);
      c.lineTo(e.x + ENEMY_WIDTH - 6, e.y + 10);
      c.lineTo(e.x + ENEMY_WIDTH / 2, e.y + ENEMY_HEIGHT);
      c.lineTo(e.x + 6, e.y + 10);
      c.closePath();
      c.fill();
      c.fillStyle = BACKGROUND;
      c.fillRect(e.x + ENEMY_WIDTH / 2 - 3, e.y + 4, 6, 4);
    }
  }

  enemyBullets(view) {
    const c = this.ctx;
    for (let i = 0; i < view.ebActive.length; i++) {
      if (view.ebActive[i] === 0) continue;
      c.fillStyle = ENEMY_BULLET_RIM;
      c.beginPath();
      c.arc(view.ebX[i], view.ebY[i], ENEMY_BULLET_RADIUS + 1, 0, Math.PI * 2);
      c.fill();
      c.fillStyle = ENEMY_BULLET_COLOUR;
      c.beginPath();
      c.arc(view.ebX[i], view.ebY[i], ENEMY_BULLET_RADIUS, 0, Math.PI * 2);
      c.fill();
    }
  }

  playerBullets(view) {
    const c = this.ctx;
    for (let i = 0; i < view.pbKind.length; i++) {
      const kind = view.pbKind[i];
      if (kind === 0) continue;
      const x = view.pbX[i];
      const y = view.pbY[i];
      if (kind === 1) {
        c.fillStyle = PLAIN_BULLET_COLOUR;
        c.fillRect(x, y, PLAIN_BULLET.width, PLAIN_BULLET.height);
      } else {
        c.fillStyle = kind === 2 ? WEAVE_LEFT_COLOUR : WEAVE_RIGHT_COLOUR;
        c.beginPath();
        c.ellipse(x + 2, y + 4, 3, 5, 0, 0, Math.PI * 2);
        c.fill();
      }
    }
  }

  ship(view) {
    if (view.invincible > 0 && Math.floor(view.invincible / BLINK_FRAMES) % 2 === 1) return;
    const c = this.ctx;
    const polygon = (colour, corners) => {
      c.fillStyle = colour;
      c.beginPath();
      corners.forEach(([x, y], i) => (i === 0 ? c.moveTo(view.px + x, view.py + y) : c.lineTo(view.px + x, view.py + y)));
      c.closePath();
      c.fill();
    };
    const flame = 4 + (view.tick % 3) * 2;
    polygon(SHIP_FLAME, [[17, 15], [23, 15], [20, 16 + flame]]);
    // An arrowhead with a notch in its tail.
    polygon(PLAYER_COLOUR, [[20, 0], [40, 20], [20, 15], [0, 20]]);
    c.fillStyle = '#ffffff';
    c.fillRect(view.px + SHIP_WIDTH / 2 - 2, view.py + 6, 4, 6);
  }

  effects() {
    const c = this.ctx;
    const BLAST_FRAMES = 18;
    this.blasts = this.blasts.filter((b) => b.age < BLAST_FRAMES);
    for (const b of this.blasts) {
      const t = b.age / BLAST_FRAMES;
      c.globalAlpha = 1 - t;
      c.strokeStyle = b.colour;
      c.lineWidth = 3;
      c.beginPath();
      c.arc(b.x, b.y, 6 + 22 * t, 0, Math.PI * 2);
      c.stroke();
      b.age += 1;
    }
    c.globalAlpha = 1;
  }

  hud(view) {
    const c = this.ctx;
    c.fillStyle = 'rgba(7, 11, 26, 0.75)';
    c.fillRect(0, 0, FIELD_WIDTH, 28);
    c.font = `bold 16px ${FONT}`;
    c.textBaseline = 'middle';
    c.textAlign = 'left';
    const item = (label, value, x) => {
      c.fillStyle = HUD_DIM;
      c.fillText(label, x, 14);
      c.fillStyle = HUD_TEXT;
      c.fillText(value, x + c.measureText(label).width + 6, 14);
    };
    item('SCORE', String(view.score).padStart(6, '0'), 10);
    item('LIVES', '', 175);
    c.fillStyle = PLAYER_COLOUR;
    for (let i = 0; i < Math.min(Math.max(view.lives, 0), 8); i++) {
      const x = 236 + i * 16;
      c.beginPath();
      c.moveTo(x + 6, 6);
      c.lineTo(x + 12, 21);
      c.lineTo(x, 21);
      c.closePath();
      c.fill();
    }
    item('DIFF', String(view.difficulty), 330);
    item('WEAPON', WEAPON_NAMES[view.weapon] ?? '?', 420);
    c.fillStyle = HUD_DIM;
    c.textAlign = 'right';
    const wave = view.wave > 0 ? `WAVE ${view.wave}  ${view.waveName}` : '';
    c.fillText(wave.length > 26 ? `${wave.slice(0, 25)}…` : wave, FIELD_WIDTH - 10, 14);
    c.textAlign = 'left';
  }

  // A dimmed field with lines of text in the middle: the title, pause and game-over screens.
  overlay(lines) {
    const c = this.ctx;
    c.fillStyle = 'rgba(7, 11, 26, 0.72)';
    c.fillRect(0, 28, FIELD_WIDTH, FIELD_HEIGHT - 28);
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    const top = FIELD_HEIGHT / 2 - (lines.length * 34) / 2;
    lines.forEach((line, i) => {
      c.font = `${line.big ? 'bold 44px' : '18px'} ${FONT}`;
      c.fillStyle = line.colour ?? (line.big ? PLAYER_COLOUR : HUD_TEXT);
      c.fillText(line.text, FIELD_WIDTH / 2, top + i * 34 + (line.big ? 0 : 8));
    });
    c.textAlign = 'left';
  }
}
