// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The page: title, play, pause, name-entry and game-over screens around the
// game, run at a fixed 60 ticks per second whatever the display's refresh rate
// (pacing.js), with hit-stops.
import { Engine } from './engine.js';
import { Gamepads, INPUT, Keyboard, Touch } from './input.js';
import { colours, usePalette } from './colours.js';
import { OptionsScreen } from './options.js';
import { HUD_HEIGHT, Renderer, WEAPON_NAMES, timeText } from './render.js';
import { ACTIONS, DEFAULT_KEYS, Settings, sameKeys } from './settings.js';
import { Sound } from './sound.js';
import { HighScores, NAME_CHARACTERS, NO_NAME, NameEntry, utcNow, validName } from './scores.js';
import { RewindKey, TimelineSlider } from './timeline.js';
import { Leaderboard, configuredServer } from './leaderboard.js';
import { FramePacer, HitStop, blended } from './pacing.js';

const MAX_SEED = (1n << 64n) - 1n;

const canvas = document.getElementById('field');
const buttons = {
  play: document.getElementById('play'),
  watch: document.getElementById('watch'),
  save: document.getElementById('save'),
  open: document.getElementById('open'),
};
const seedLabel = document.getElementById('seed');
const renderer = new Renderer(canvas);
const sound = new Sound();
const scores = new HighScores();
const settings = new Settings();
usePalette(settings.palette);
const hitStop = new HitStop();
const VOLUME_STEP = 10;
const NOTICE_FRAMES = 90;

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

// The start difficulty, 0 to 1000 as in brumvik-sim and brumvik-play.
const MAX_START_DIFFICULTY = 1000;

function difficultyFromAddress() {
  const text = new URLSearchParams(location.search).get('difficulty');
  if (text === null) return 0;
  if (/^\d{1,4}$/.test(text.trim()) && Number(text.trim()) <= MAX_START_DIFFICULTY) return Number(text.trim());
  console.warn(`ignoring difficulty=${text}: not a whole number from 0 to ${MAX_START_DIFFICULTY}`);
  return 0;
}

// ?hitstop=on or off chooses for this visit, whatever the options say.
const HIT_STOP_CHOSEN = new URLSearchParams(location.search).get('hitstop');
const hitStopOn = () => (HIT_STOP_CHOSEN === 'on' || HIT_STOP_CHOSEN === 'off' ? HIT_STOP_CHOSEN === 'on' : settings.hitStop);

const app = {
  engine: null,
  screen: 'loading',  // loading, title, playing, paused, options, name, over, failed
  optionsFrom: 'title',  // the screen the options screen goes back to
  bot: false,
  fixedSeed: seedFromAddress(),
  difficulty: difficultyFromAddress(),
  seed: null,
  view: null,
  title: '',
  frames: 0,  // frames played since the page loaded
  clock: 0,   // ticks of the clock while this game was played, held ones too
  held: 0,    // ... held by hit-stops
  previous: null,  // the view before the last tick, to draw between the two
  events: [],      // of the last tick
  blendable: false,  // the last tick of the clock played a tick after `previous`
  paints: 0,  // frames painted, for the HUD's blinking
  input: 0,   // the input of the last frame played
  shake: { x: 0, y: 0 },  // the field's offset in the last painted frame
  notice: '',
  noticeUntil: 0,
  replay: null,     // while a high score is watched: { inputs, next }
  scored: false,    // this game's score has been judged for the table
  place: 0,         // where the last game entered the table, 0 if not
  naming: null,     // while the last game's table entry is named: { entry, kept, game, from }
  rewound: 0,       // frames gone back by rewinding since the page loaded
  overAt: 0,        // performance.now() when the last game ended
  // The screens speak of touch on a touch screen, or once the field is touched.
  touched: window.matchMedia?.('(pointer: coarse)').matches ?? false,
};
const OVER_TOUCH_DELAY_MS = 1000;  // before a touch may leave the game-over screen
const NAMING_DEAF_MS = 500;  // fire still pressed as a game ends is no letter

// A game played by a person counts for the table once it is over or left: one
// left before its end is marked so ("left"), and a rewound one never enters.
function recordScore() {
  const v = app.view;
  if (!v || app.scored || app.bot || app.replay || v.tick === 0 || v.score <= 0) return;
  app.scored = true;
  if (v.rewinds > 0) {
    showNotice('rewound: not for the table');
    return;
  }
  // Kept at once under the last name entered (the page may close before a
  // name is); a game played to its end is then named.
  const kept = {
    score: v.score, wave: v.wave, ticks: v.tick, seed: String(app.seed), date: utcNow(),
    name: scores.lastName, left: !v.over, recording: app.engine.recording(),
  };
  app.place = scores.add(kept);
  const game = { score: v.score, wave: v.wave, recording: kept.recording };
  if (app.place > 0 && v.over) {
    app.naming = { entry: new NameEntry(scores.lastName), kept, game, from: performance.now() + NAMING_DEAF_MS };
    showNaming(true);
  } else {
    leaderboard.offer(game);
  }
}

// The name entered goes into the table; the game is then offered to a server.
function keepName() {
  const { entry, kept, game } = app.naming;
  scores.setName(kept, entry.name);
  app.naming = null;
  showNaming(false);
  if (app.screen === 'name') {
    app.screen = 'over';
    app.overAt = performance.now();  // a tap on OK does not go on to leave this screen
  }
  leaderboard.offer(game);
}

// What each way of entering a name does; true when it was one.
function nameInput(what, character) {
  const entry = app.naming?.entry;
  if (!entry || app.screen !== 'name') return false;
  if (performance.now() < app.naming.from) return true;
  if (what === 'type') entry.type(character);
  else entry[what]();
  if (entry.done) keepName();
  return true;
}

const NAME_KEYS = {
  ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', Backspace: 'left', ArrowRight: 'right',
  Space: 'fire', Enter: 'confirm', NumpadEnter: 'confirm', Escape: 'confirm',
};
const NAME_BUTTONS = { up: 'up', down: 'down', left: 'left', b: 'left', right: 'right', a: 'fire', start: 'confirm' };

// The strip of characters to tap (or click), with a step back and OK.
const namingPanel = document.getElementById('naming');
for (const c of NAME_CHARACTERS) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = c;
  button.dataset.character = c;
  button.addEventListener('click', () => nameInput('type', c));
  namingPanel.append(button);
}
for (const [label, what, id] of [['Back', 'left', 'name-back'], ['OK', 'confirm', 'name-ok']]) {
  const button = document.createElement('button');
  button.type = 'button';
  button.id = id;
  button.textContent = label;
  button.addEventListener('click', () => nameInput(what));
  namingPanel.append(button);
}

function showNaming(shown) {
  namingPanel.hidden = !shown;
  document.body.classList.toggle('naming', shown);
}

function watch(place) {
  const entry = scores.entries[place];
  if (entry) watchRecording(entry.recording, `high score ${place + 1}`);
}

// A recording from a file, from ?replay=PATH (one of this site's own files) or
// from the table, watched as the engine reads it. One the engine refuses (not
// a recording, or of another wave script) leaves the page as it was.
function watchRecording(text, name) {
  if (app.engine.openReplay(text) < 0) {
    showNotice(`cannot watch ${name}: ${app.engine.replayError()}`);
    return;
  }
  start(false, true);
}

// ?replay=PATH: { name, body }, fetched while the engine loads; null without
// one, or where it cannot be had (the notice says why).
function recordingFromAddress() {
  const name = new URLSearchParams(location.search).get('replay');
  if (name === null) return Promise.resolve(null);
  const url = new URL(name, location.href);
  if (url.origin !== location.origin) {
    console.warn(`ignoring replay=${name}: only this site's own files are watched`);
    return Promise.resolve(null);
  }
  return fetch(url)
    .then((response) => (response.ok ? response.text() : Promise.reject(new Error(`status ${response.status}`))))
    .then((body) => ({ name, body }), (error) => {
      showNotice(`cannot watch ${name}: ${error.message}`);
      return null;
    });
}

function showNotice(text) {
  app.notice = text;
  app.noticeUntil = app.paints + NOTICE_FRAMES;
}

function updateQuiet() { sound.setQuiet(app.screen === 'paused' || document.hidden); }

const keyboard = new Keyboard(window, () => app.screen === 'playing' && !app.bot, command);
keyboard.use(settings.keys, ACTIONS);
const options = new OptionsScreen(document, {
  settings,
  sound,
  onChange: () => {
    usePalette(settings.palette);
    keyboard.use(settings.keys, ACTIONS);
    settings.save();
  },
  onClose: () => {
    app.screen = app.optionsFrom;
    canvas.focus();
  },
});

// From the title or the pause (a game playing pauses first).
function openOptions() {
  if (!app.engine || app.screen === 'options') return;
  if (app.screen === 'playing' && !app.bot) app.screen = 'paused';
  if (app.screen !== 'title' && app.screen !== 'paused') return;
  app.optionsFrom = app.screen;
  app.screen = 'options';
  options.show();
}
document.getElementById('options-open').addEventListener('click', openOptions);
const rewindKey = new RewindKey(window, () => app.screen === 'playing' && !app.bot);
const timeline = new TimelineSlider(document.getElementById('timeline'), document.getElementById('timeline-frame'),
  (frame) => {
    if (!app.replay || !app.engine) return;
    app.replay.next = app.engine.seekReplay(frame);
    app.view = app.engine.view();
    app.blendable = false;
    hitStop.clear();
    renderer.effects.clear();
    timeline.set(app.replay.next);
    if (app.screen === 'over') app.screen = 'playing';
  });

// Backspace held: one frame back instead of one forward. The frames undone
// leave the game's recording, which so holds the timeline actually played.
function rewindFrame() {
  if (app.engine.rewind()) {
    app.view = app.engine.view();
    if (app.replay) {
      app.replay.next = app.view.tick;
      timeline.set(app.view.tick);
    }
    renderer.effects.clear();
    app.rewound += 1;
  }
  hitStop.clear();
  app.blendable = false;
  showNotice('REWIND');
}

const pads = new Gamepads();
const touch = new Touch(canvas, HUD_HEIGHT, () => {
  sound.start();
  document.getElementById('touch').hidden = false;
  // A touch leaves the game-over screen only after a moment, so that the
  // finger still on the glass as the game ends does not skip it.
  app.touched = true;
  if (app.screen === 'title' || (app.screen === 'over' && performance.now() - app.overAt >= OVER_TOUCH_DELAY_MS)) {
    start(false);
  }
});
if (app.touched) document.getElementById('touch').hidden = false;
for (const [id, bit] of [['spread', INPUT.weaponSpread], ['weave', INPUT.weaponWeave],
  ['twin', INPUT.weaponTwin], ['bomb', INPUT.bomb]]) {
  document.getElementById(id).addEventListener('click', () => { touch.tapped |= bit; });
}
document.getElementById('pause').addEventListener('click', () => command('KeyP'));

// A controller's buttons that steer the page: Start, Back, and A on the title.
function padCommands(pressed) {
  for (const button of pressed) {
    if (app.screen === 'name') {
      if (NAME_BUTTONS[button]) nameInput(NAME_BUTTONS[button]);
      continue;
    }
    if (app.screen === 'options') {
      const code = { up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight' }[button];
      if (code) options.command(code);
      else if (button === 'a') options.press();
      else if (button === 'b' || button === 'back' || button === 'start') options.command('Escape');
      continue;
    }
    if (button === 'start') {
      if (app.screen === 'title' || app.screen === 'over') start(false);
      else command('KeyP');
    } else if (button === 'back') {
      command('Escape');
    } else if (button === 'y' && (app.screen === 'title' || app.screen === 'paused')) {
      openOptions();
    } else if (button === 'a' && app.screen === 'title') {
      start(false);
    }
  }
}

// replay: start the recording the engine has just opened.
function start(bot, replay = false) {
  recordScore();
  const watched = replay ? app.engine.startReplay() : null;
  app.replay = watched ? { inputs: watched.inputs, next: 0 } : null;
  app.seed = watched ? watched.seed : app.fixedSeed ?? randomSeed();
  app.bot = bot;
  app.scored = false;
  app.place = 0;
  if (app.naming) keepName();  // a game started from the name entry keeps the name shown
  if (watched) {
    timeline.show(watched.inputs.length);
  } else {
    app.engine.newGame(app.seed, app.difficulty);
    timeline.hide();
  }
  app.view = app.engine.view();
  app.input = 0;
  app.clock = 0;
  app.held = 0;
  app.blendable = false;
  hitStop.clear();
  renderer.effects.clear();
  sound.playFor(app.engine.events());  // the first wave begins with the game
  app.screen = 'playing';
  keyboard.clear();
  touch.clear();
  seedLabel.textContent = `seed ${app.seed}`;
  buttons.save.disabled = false;
  canvas.focus();
}

// Keys that steer the page rather than the ship; true when one was used.
function command(code) {
  if (app.screen === 'options') return options.command(code);
  switch (code) {
    case 'KeyO':
      if (app.screen !== 'title' && app.screen !== 'paused') return false;
      openOptions();
      return true;
    case 'KeyM':
      sound.toggleMute();
      showNotice(sound.muted ? 'SOUND OFF' : 'SOUND ON');
      return true;
    case 'Minus':
    case 'NumpadSubtract':
    case 'Equal':
    case 'NumpadAdd':
      sound.changeVolume(code === 'Equal' || code === 'NumpadAdd' ? VOLUME_STEP : -VOLUME_STEP);
      showNotice(`VOLUME ${sound.volume}%`);
      return true;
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
      else if (app.screen === 'paused') app.screen = 'playing';
      else return false;
      return true;
    case 'Escape':
      // Esc during a game only pauses it; a second Esc leaves for the title.
      if (app.screen === 'playing') {
        app.screen = 'paused';
        return true;
      }
      if (app.screen === 'paused' || app.screen === 'over') {
        recordScore();
        app.replay = null;
        timeline.hide();
        app.screen = 'title';
        return true;
      }
      return false;
    default:
      return false;
  }
}

// A tick of the clock plays a frame of the game, or holds it for a hit-stop.
function tickClock() {
  app.clock += 1;
  app.blendable = false;
  if (hitStopOn() && hitStop.hold()) {
    app.held += 1;
    return;
  }
  playFrame();
}

function playFrame() {
  if (rewindKey.held && !app.bot) {
    rewindFrame();
    return;
  }
  if (app.replay && app.replay.next >= app.replay.inputs.length) {
    app.screen = 'over';
    return;
  }
  let input;
  const previous = app.view;
  if (app.replay) {
    input = app.replay.inputs[app.replay.next++];
    if (!app.engine.stepReplay()) return;
  } else {
    input = app.bot ? app.engine.botInput() : keyboard.take() | pads.mask | touch.take();
    if (!app.bot) touch.steer(app.engine);
    if (!app.engine.step(input)) return;
  }
  app.frames += 1;
  app.input = input;
  app.previous = previous;
  app.view = app.engine.view();
  app.blendable = true;
  if (app.replay) timeline.set(app.view.tick);
  const events = app.engine.events();
  app.events = events;
  hitStop.afterTick(events, app.view);
  renderer.addEvents(events, app.view);
  sound.playFor(events);
  if (app.view.over) {
    app.screen = 'over';
    app.overAt = performance.now();
    recordScore();
    if (app.naming) app.screen = 'name';
  }
}

// between: a frame between the last two ticks, that far from the previous one.
function paint(between = null) {
  const view = app.view;
  if (app.screen === 'loading') {
    renderer.background(0);
    renderer.overlay([{ text: 'loading…' }]);
    return;
  }
  if (app.screen === 'failed') {
    renderer.background(0);
    renderer.overlay([{ text: 'The game could not start.', colour: colours().WARNING }, { text: app.failure }]);
    return;
  }
  app.paints += 1;
  const fieldShown = app.screen === 'options' ? app.optionsFrom !== 'title' : app.screen !== 'title';
  if (view && fieldShown) {
    const shown = between !== null && app.blendable ? blended(app.previous, view, app.events, between) : view;
    app.shake = renderer.field(shown, {
      shake: settings.shake,
      held: hitStop.held,
      slow: (app.input & INPUT.slow) !== 0,
      mode: app.bot ? 'BOT' : '',
      frame: app.paints,
      notice: app.paints < app.noticeUntil ? app.notice : '',
    });
  } else {
    renderer.background(app.paints);
    app.shake = { x: 0, y: 0 };
  }

  const ownKeys = !sameKeys(settings.keys, DEFAULT_KEYS);
  if (app.screen === 'options') {
    renderer.overlay([]);  // the options themselves are the page's, over the field
  } else if (app.screen === 'title') {
    renderer.overlay([
      { text: 'BRUMVIK', big: true },
      { text: app.title },
      ...(app.touched ? [{ text: 'Tap to play' },
        { text: 'Drag anywhere to fly; fire is automatic. Buttons below: weapon, bomb, pause' }]
        : [{ text: `${ownKeys ? 'Enter' : 'Enter or Space'}: play  O: options  B: watch the bot${scores.entries.length ? '  1-0: high scores' : ''}` },
          { text: ownKeys ? 'Your own keys: see Options   arrows/pad/touch move' : 'Arrows/WASD/pad/touch move  Space/Z fire  1 2 3 Tab weapon' }]),
      ...(app.touched ? [] : [{ text: ownKeys ? 'Esc pause  M mute  - + volume' : 'Shift slow  X bomb  P/Esc pause  R restart  M mute  - + volume' }]),
      { text: app.fixedSeed === null ? 'a new seed every game' : `seed ${app.fixedSeed}` },
    ], TITLE_TOP);
    renderer.table(scoreRows(0), TABLE_TOP);
  } else if (app.screen === 'paused') {
    renderer.overlay([{ text: 'PAUSED', big: true }, { text: 'P to play on, R to restart, O: options' },
      { text: 'Esc again: quit to the title' }]);
  } else if (app.screen === 'name') {
    const { entry } = app.naming;
    renderer.nameEntry({
      place: app.place, score: view.score, name: entry.name, cursor: entry.cursor, characters: NAME_CHARACTERS,
      hint: app.touched ? 'Tap the letters below, then OK'
        : 'Up/Down letter   Left/Right move   or type it   Enter: OK',
    }, NAMING_TOP);
    renderer.table(scoreRows(app.place, entry.name), TABLE_TOP);
  } else if (app.screen === 'over') {
    const ended = app.replay ? 'END OF RECORDING' : 'GAME OVER';
    renderer.overlay([
      { text: ended, big: true, colour: app.replay ? undefined : colours().WARNING },
      { text: `final score ${view.score}${app.place ? `  -  high score #${app.place}` : ''}`,
        colour: app.place ? colours().SHIP : undefined },
      { text: `wave ${view.wave}, ${timeText(view.tick)} played, weapon ${WEAPON_NAMES[view.weapon] ?? '?'}` },
      { text: `seed ${app.seed}  (add ?seed=${app.seed} to replay it)` },
      { text: app.touched ? 'Tap to play again' : 'Enter or R: play again      Esc: title' },
    ], TITLE_TOP);
    renderer.table(scoreRows(app.place), TABLE_TOP);
  }
}

const TITLE_TOP = 70;
const NAMING_TOP = 50;
const TABLE_TOP = 340;

// naming: the name being entered, shown in the highlighted row.
function scoreRows(highlight, naming = null) {
  if (scores.entries.length === 0) return [{ text: 'no high scores yet' }];
  return [{ text: 'HIGH SCORES', colour: colours().HUD_TEXT }, ...scores.entries.map((e, i) => ({
    text: `${String(i + 1).padStart(2)}  ${i + 1 === highlight && naming ? naming : validName(e.name) ? e.name : NO_NAME}  `
      + `${String(e.score).padStart(7)}  wave ${String(e.wave).padStart(3)}  `
      + `${timeText(e.ticks).padStart(8)}  seed ${e.seed.padEnd(20)}  ${e.date}${e.left ? '  left' : ''}`,
    colour: i + 1 === highlight ? colours().SHIP : undefined,
  }))];
}

let pacer = null;

function loop(now) {
  updateQuiet();
  if (app.screen !== 'playing') touch.clear();  // a drag ends with play (a pause, the end)
  if (app.engine) padCommands(pads.poll());
  const frame = pacer.advance(now);
  if (app.screen === 'playing') {
    for (let i = 0; i < frame.ticks && app.screen === 'playing'; i++) tickClock();
  } else {
    app.blendable = false;
  }
  const between = frame.blend && app.blendable;
  // A game's frame is painted when there is something new to show.
  if (app.screen !== 'playing' || frame.ticks > 0 || between) paint(between ? frame.fraction : null);
  requestAnimationFrame(loop);
}

// Browsers let a page make sound only after the player has done something.
window.addEventListener('keydown', () => sound.start(), { capture: true });
window.addEventListener('pointerdown', () => sound.start(), { capture: true });

// Keys on the name entry, before any other listener: arrows choose, Space
// steps on, Enter or Esc keeps the name, Backspace steps back, a letter or
// symbol typed goes straight in. A field of the page keeps its own keys.
window.addEventListener('keydown', (event) => {
  if (app.screen !== 'name' || event.target instanceof HTMLInputElement) return;
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  event.stopPropagation();
  event.preventDefault();
  const what = NAME_KEYS[event.code];
  if (event.repeat && what !== 'up' && what !== 'down') return;
  if (what) nameInput(what);
  else if (event.key.length === 1) nameInput('type', event.key);
}, { capture: true });

// Space and B on the title screen; Space is also fire, so it starts only there.
window.addEventListener('keydown', (event) => {
  if (app.screen !== 'title' || event.repeat) return;
  const digit = /^Digit(\d)$/.exec(event.code);
  if (keyboard.actionOf(event.code) === 'fire') start(false);
  else if (event.code === 'KeyB') start(true);
  else if (digit) watch((Number(digit[1]) + 9) % 10);
});

// A game left by closing or reloading the page still counts.
window.addEventListener('pagehide', recordScore);

// A game left in the background waits for its player.
document.addEventListener('visibilitychange', () => {
  if (document.hidden && app.screen === 'playing' && !app.bot) app.screen = 'paused';
});

buttons.play.addEventListener('click', () => app.engine && start(false));
buttons.watch.addEventListener('click', () => app.engine && start(true));
buttons.open.addEventListener('change', () => {
  const file = buttons.open.files[0];
  buttons.open.value = '';
  if (file && app.engine) file.text().then((text) => watchRecording(text, file.name));
});
buttons.save.addEventListener('click', () => {
  const blob = new Blob([app.engine.recording()], { type: 'text/plain' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = `brumvik-${app.seed}.rec`;
  link.click();
  URL.revokeObjectURL(link.href);
});

const leaderboard = new Leaderboard(document, {
  server: configuredServer(), watch: watchRecording, player: () => scores.lastName,
});

// For tests and the curious: the state of the page, read-only.
window.brumvik = {
  get screen() { return app.screen; },
  get bot() { return app.bot; },
  get seed() { return app.seed === null ? null : String(app.seed); },
  get frames() { return app.frames; },
  get clock() { return app.clock; },
  get held() { return app.held; },
  get hitStop() { return hitStopOn(); },
  get paints() { return app.paints; },
  get shake() { return app.shake; },
  get slow() { return (app.input & INPUT.slow) !== 0; },
  get sounds() { return sound.started; },
  get highScores() { return scores.entries.map(({ recording, ...e }) => e); },
  get nameEntry() { return app.naming ? { name: app.naming.entry.name, cursor: app.naming.entry.cursor } : null; },
  get lastName() { return scores.lastName; },
  get watching() { return app.replay !== null; },
  get rewound() { return app.rewound; },
  get notice() { return app.notice; },  // the last notice shown
  get settings() {
    return {
      palette: settings.palette, shake: settings.shake, hitStop: settings.hitStop, keys: structuredClone(settings.keys),
      volume: sound.volume,
    };
  },
  // As a person moving the replay view's slider to `frame`.
  seekReplay: (frame) => {
    timeline.input.value = String(frame);
    timeline.input.dispatchEvent(new Event('input'));
  },
  get audio() { return sound.context ? sound.context.state : 'not started'; },
  view: () => app.view,
  recording: () => (app.engine ? app.engine.recording() : ''),
  INPUT,
};

// A linked recording starts in the same task as the title: no key, button or
// touch can start a game in between that the recording would then replace.
Promise.all([Engine.load(new URL('../brumvik.wasm', import.meta.url)), recordingFromAddress()])
  .then(([engine, linked]) => {
    app.engine = engine;
    app.title = engine.campaignTitle();
    app.screen = 'title';
    canvas.focus();
    leaderboard.refresh(engine.recording());
    if (linked) watchRecording(linked.body, linked.name);
  })
  .catch((error) => {
    app.screen = 'failed';
    app.failure = String(error.message ?? error);
    console.error(error);
  });

requestAnimationFrame((now) => {
  pacer = new FramePacer(now);
  loop(now);
});
