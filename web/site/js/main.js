// The page: title, play, pause and game-over screens around the game, run at
// a fixed 60 frames per second whatever the display's refresh rate.
import { Engine } from './engine.js';
import { INPUT, Keyboard } from './input.js';
import { Renderer, WEAPON_NAMES, timeText } from './render.js';

const FRAME_MS = 1000 / 60;
const MAX_FRAMES_PER_PAINT = 8;  // after a stall, catch up this far and drop the rest
const MAX_SEED = (1n << 64n) - 1n;

const canvas = document.getElementById('field');
const buttons = {
  play: document.getElementById('play'),
  watch: document.getElementById('watch'),
  save: document.getElementById('save'),
};
const seedLabel = document.getElementById('seed');
const renderer = new Renderer(canvas);

// ?seed=N replays that seed on every game; without it each game draws a new one.
function seedFromAddress() {
  const text = new URLSearchParams(location.search).get('seed');
  if (text === null) return null;
  if (/^\d+$/.test(text.trim()) && BigInt(text.trim()) <= MAX_SEED) return BigInt(text.trim());
  console.warn(`ignoring seed=${text}: not a whole number from 0 to ${MAX_SEED}`);
  return null;
}

function randomSeed() {
  const words = crypto.getRandomValues(new Uint32Array(2));
  return (BigInt(words[1]) << 32n) | BigInt(words[0]);
}

function difficultyFromAddress() {
  const text = new URLSearchParams(location.search).get('difficulty');
  return text !== null && /^-?\d{1,9}$/.test(text) ? Number(text) : 0;
}

const app = {
  engine: null,
  screen: 'loading',  // loading, title, playing, paused, over, failed
  bot: false,
  fixedSeed: seedFromAddress(),
  difficulty: difficultyFromAddress(),
  seed: null,
  view: null,
  title: '',
  lag: 0,
  last: 0,
  frames: 0,  // frames played since the page loaded
  paints: 0,  // frames painted, for the HUD's blinking
  input: 0,   // the input of the last frame played
  shake: { x: 0, y: 0 },  // the field's offset in the last painted frame
};

const keyboard = new Keyboard(window, () => app.screen === 'playing' && !app.bot, command);

function start(bot) {
  app.seed = app.fixedSeed ?? randomSeed();
  app.bot = bot;
  app.engine.newGame(app.seed, app.difficulty);
  app.view = app.engine.view();
  app.input = 0;
  renderer.effects.clear();
  app.screen = 'playing';
  app.lag = 0;
  keyboard.clear();
  seedLabel.textContent = `seed ${app.seed}`;
  buttons.save.disabled = false;
  canvas.focus();
}

// Keys that steer the page rather than the ship; true when one was used.
function command(code) {
  switch (code) {
    case 'Enter':
      if (app.screen === 'title' || app.screen === 'over') start(false);
      else return false;
      return true;
    case 'KeyR':
      if (app.screen === 'playing' || app.screen === 'paused' || app.screen === 'over') start(app.bot);
      else if (app.screen === 'title') start(false);
      else return false;
      return true;
    case 'KeyP':
    case 'Pause':
      if (app.screen === 'playing') app.screen = 'paused';
      else if (app.screen === 'paused') { app.screen = 'playing'; app.lag = 0; }
      else return false;
      return true;
    case 'Escape':
      if (app.screen === 'playing' || app.screen === 'paused' || app.screen === 'over') {
        app.screen = 'title';
        return true;
      }
      return false;
    default:
      return false;
  }
}

function playFrame() {
  const input = app.bot ? app.engine.botInput() : keyboard.take();
  if (!app.engine.step(input)) return;
  app.frames += 1;
  app.input = input;
  app.view = app.engine.view();
  renderer.addEvents(app.engine.events(), app.view);
  if (app.view.over) app.screen = 'over';
}

function paint() {
  const view = app.view;
  if (app.screen === 'loading') {
    renderer.background(0);
    renderer.overlay([{ text: 'loading…' }]);
    return;
  }
  if (app.screen === 'failed') {
    renderer.background(0);
    renderer.overlay([{ text: 'The game could not start.', colour: '#ff6b6b' }, { text: app.failure }]);
    return;
  }
  app.paints += 1;
  if (view && app.screen !== 'title') {
    app.shake = renderer.field(view, {
      slow: (app.input & INPUT.slow) !== 0,
      mode: app.bot ? 'BOT' : '',
      frame: app.paints,
    });
  } else {
    renderer.background(app.paints);
    app.shake = { x: 0, y: 0 };
  }

  if (app.screen === 'title') {
    renderer.overlay([
      { text: 'BRUMVIK', big: true },
      { text: app.title },
      { text: '' },
      { text: 'Enter or Space: play      B: watch the bot' },
      { text: 'Arrows/WASD move  Space/Z fire  1 2 3 Tab weapon  Shift slow' },
      { text: app.fixedSeed === null ? 'a new seed every game' : `seed ${app.fixedSeed}` },
    ]);
  } else if (app.screen === 'paused') {
    renderer.overlay([{ text: 'PAUSED', big: true }, { text: 'P to play on, R to restart' }]);
  } else if (app.screen === 'over') {
    renderer.overlay([
      { text: 'GAME OVER', big: true, colour: '#ff6b6b' },
      { text: `final score ${view.score}` },
      { text: `wave ${view.wave}, ${timeText(view.tick)} played, weapon ${WEAPON_NAMES[view.weapon] ?? '?'}` },
      { text: `seed ${app.seed}  (add ?seed=${app.seed} to replay it)` },
      { text: '' },
      { text: 'Enter or R: play again      Esc: title' },
    ]);
  }
}

function loop(now) {
  if (app.screen === 'playing') {
    app.lag += Math.min(now - app.last, FRAME_MS * MAX_FRAMES_PER_PAINT);
    let frames = 0;
    while (app.lag >= FRAME_MS && app.screen === 'playing') {
      playFrame();
      app.lag -= FRAME_MS;
      frames += 1;
    }
    if (frames >= MAX_FRAMES_PER_PAINT) app.lag = 0;
  }
  app.last = now;
  paint();
  requestAnimationFrame(loop);
}

// Space and B on the title screen; Space is also fire, so it starts only there.
window.addEventListener('keydown', (event) => {
  if (app.screen !== 'title' || event.repeat) return;
  if (event.code === 'Space') start(false);
  else if (event.code === 'KeyB') start(true);
});

// A game left in the background waits for its player.
document.addEventListener('visibilitychange', () => {
  if (document.hidden && app.screen === 'playing' && !app.bot) app.screen = 'paused';
});

buttons.play.addEventListener('click', () => app.engine && start(false));
buttons.watch.addEventListener('click', () => app.engine && start(true));
buttons.save.addEventListener('click', () => {
  const blob = new Blob([app.engine.recording()], { type: 'text/plain' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = `brumvik-${app.seed}.rec`;
  link.click();
  URL.revokeObjectURL(link.href);
});

// For tests and the curious: the state of the page, read-only.
window.brumvik = {
  get screen() { return app.screen; },
  get bot() { return app.bot; },
  get seed() { return app.seed === null ? null : String(app.seed); },
  get frames() { return app.frames; },
  get shake() { return app.shake; },
  get slow() { return (app.input & INPUT.slow) !== 0; },
  view: () => app.view,
  recording: () => (app.engine ? app.engine.recording() : ''),
  INPUT,
};

Engine.load(new URL('../brumvik.wasm', import.meta.url))
  .then((engine) => {
    app.engine = engine;
    app.title = engine.campaignTitle();
    app.screen = 'title';
    canvas.focus();
  })
  .catch((error) => {
    app.screen = 'failed';
    app.failure = String(error.message ?? error);
    console.error(error);
  });

requestAnimationFrame((now) => {
  app.last = now;
  loop(now);
});
