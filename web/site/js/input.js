// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The keyboard, read as the game's input mask once per frame. A key pressed
// and released between two frames still counts for the next one.
import { KEY_DOWN, KEY_FIRE, KEY_LEFT, KEY_RIGHT, KEY_UP } from './rules.js';

export const INPUT = {
  left: KEY_LEFT, up: KEY_UP, right: KEY_RIGHT, down: KEY_DOWN, fire: KEY_FIRE,
  slow: 32,  // this and the rest are the game's own bits
  weaponSpread: 64, weaponWeave: 128, weaponTwin: 256, weaponNext: 512, bomb: 1024,
};

// steering() says whether the keys fly the ship just now; when they don't,
// the browser keeps them (Tab moves the focus, arrows scroll). Which key does
// what comes from use(): the options screen's bindings.
export class Keyboard {
  constructor(target, steering, onCommand) {
    this.held = new Set();
    this.tapped = 0;
    this.bits = new Map();     // code: input bits
    this.actions = new Map();  // code: the action it is bound to
    target.addEventListener('keydown', (event) => {
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      const bit = this.bits.get(event.code);
      if (bit && steering()) {
        this.held.add(event.code);
        this.tapped |= bit;
        event.preventDefault();
      } else if (!event.repeat && onCommand(this.commandCode(event.code))) {
        event.preventDefault();
      }
    });
    target.addEventListener('keyup', (event) => this.held.delete(event.code));
    // Keys let go while the page had no focus would otherwise stay held.
    window.addEventListener('blur', () => this.held.clear());
  }

  // keys: action name to its codes; actions: [name, label, input bits].
  use(keys, actions) {
    this.bits.clear();
    this.actions.clear();
    for (const [name, , bits] of actions) {
      for (const code of keys[name]) {
        if (code === null) continue;
        this.bits.set(code, bits);
        this.actions.set(code, name);
      }
    }
    this.clear();
  }

  actionOf(code) { return this.actions.get(code); }

  // The page's commands know P and R by their default codes: a key bound to
  // pause or restart stands for them, and P or R bound elsewhere (or to
  // nothing) no longer does.
  commandCode(code) {
    const action = this.actions.get(code);
    if (action === 'pause') return 'KeyP';
    if (action === 'restart') return 'KeyR';
    if (code === 'KeyP' || code === 'KeyR') return '';
    return code;
  }

  // The mask for the next frame; clears the taps it includes.
  take() {
    let mask = this.tapped;
    for (const code of this.held) mask |= this.bits.get(code) ?? 0;
    this.tapped = 0;
    return mask;
  }

  clear() {
    this.held.clear();
    this.tapped = 0;
  }
}

// Game controllers through the Gamepad API ("standard" mapping), as on the
// desktop: left stick or d-pad move, A or the right trigger fire, X, the left
// shoulder or the left trigger fly slowly, B or the right shoulder switch
// weapons, Start pauses (and starts a game), Back goes to the title, Y opens
// the options from the title and the pause.
const PAD = { a: 0, b: 1, x: 2, y: 3, leftShoulder: 4, rightShoulder: 5, leftTrigger: 6, rightTrigger: 7,
  back: 8, start: 9, up: 12, down: 13, left: 14, right: 15 };
const PAD_BITS = [
  [PAD.up, INPUT.up], [PAD.down, INPUT.down], [PAD.left, INPUT.left], [PAD.right, INPUT.right],
  [PAD.a, INPUT.fire], [PAD.rightTrigger, INPUT.fire], [PAD.x, INPUT.slow],
  [PAD.leftShoulder, INPUT.slow], [PAD.leftTrigger, INPUT.slow],
  // Held like Tab: the game switches on the frame it is first held.
  [PAD.b, INPUT.weaponNext], [PAD.rightShoulder, INPUT.weaponNext],
];
const STICK_DEAD_ZONE = 0.37;

export class Gamepads {
  constructor() {
    this.mask = 0;
    this.before = new Map();  // index: buttons pressed at the last poll
  }

  // Reads every pad; returns the buttons just pressed ('a', 'b', 'start', 'back', ...).
  poll() {
    const pressedNow = [];
    let mask = 0;
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      const down = (i) => Boolean(pad.buttons[i]?.pressed || (pad.buttons[i]?.value ?? 0) > 0.5);
      for (const [button, bit] of PAD_BITS) if (down(button)) mask |= bit;
      const [x = 0, y = 0] = pad.axes;
      if (x < -STICK_DEAD_ZONE) mask |= INPUT.left;
      if (x > STICK_DEAD_ZONE) mask |= INPUT.right;
      if (y < -STICK_DEAD_ZONE) mask |= INPUT.up;
      if (y > STICK_DEAD_ZONE) mask |= INPUT.down;
      const was = this.before.get(pad.index) ?? new Set();
      const is = new Set(Object.values(PAD).filter(down));
      for (const [name, button] of Object.entries(PAD)) {
        if (is.has(button) && !was.has(button)) pressedNow.push(name);
      }
      this.before.set(pad.index, is);
    }
    this.mask = mask;
    return pressedNow;
  }
}

// Touch on the field: the ship follows a finger's drag 1:1, moving by as much
// as the finger moves (in field pixels), so the finger rests wherever it went
// down, below the ship rather than over it; fire is automatic while the finger
// is down, and the page's weapon buttons choose the weapon. The game steers
// the ship (Engine.dragPress, dragMove, dragRelease): steer() hands it the
// finger before each frame.
export class Touch {
  constructor(canvas, fieldTop, onTap) {
    this.active = false;
    this.finger = null;  // field pixels
    this.id = null;      // the steering finger's Touch.identifier
    this.presses = 0;    // touches begun, so that each starts a drag of its own
    this.steered = -1;   // the press the game was last told of
    this.tapped = 0;
    const toField = (t) => {
      const r = canvas.getBoundingClientRect();
      return { x: ((t.clientX - r.left) * canvas.width) / r.width, y: ((t.clientY - r.top) * canvas.height) / r.height - fieldTop };
    };
    // The finger that steers is the last one down; when it lifts, another
    // still down takes over with a drag of its own.
    const follow = (t) => {
      this.id = t.identifier;
      this.finger = toField(t);
      this.presses += 1;
    };
    canvas.addEventListener('touchstart', (event) => {
      event.preventDefault();
      this.active = true;
      follow(event.changedTouches[0]);
      onTap();
    }, { passive: false });
    canvas.addEventListener('touchmove', (event) => {
      event.preventDefault();
      const t = [...event.changedTouches].find((c) => c.identifier === this.id);
      if (t) this.finger = toField(t);
    }, { passive: false });
    const end = (event) => {
      event.preventDefault();
      if (event.touches.length === 0) this.active = false;
      else if (![...event.touches].some((c) => c.identifier === this.id)) follow(event.touches[0]);
    };
    canvas.addEventListener('touchend', end, { passive: false });
    canvas.addEventListener('touchcancel', end, { passive: false });
  }

  // The input of the next frame: the buttons tapped, and fire while a finger is down.
  take() {
    let mask = this.tapped;
    this.tapped = 0;
    if (this.active) mask |= INPUT.fire;
    return mask;
  }

  // Tells the engine where the finger is before a frame.
  steer(engine) {
    if (!this.active) {
      engine.dragRelease();
    } else if (this.steered !== this.presses) {
      this.steered = this.presses;
      engine.dragPress(this.finger.x, this.finger.y);
    } else {
      engine.dragMove(this.finger.x, this.finger.y);
    }
  }

  // Ends the touch: a finger still down steers again only once lifted and put back.
  clear() {
    this.active = false;
    this.tapped = 0;
  }
}
