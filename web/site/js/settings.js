// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The options screen's settings, kept in local storage beside the high
// scores (the volume and mute keep their own keys, as sound.js has them):
// the palette, the shake, the hit-stops and the key bindings. Read as outside input: what
// is missing or wrong is the default, and bindings that would give one key
// to two actions are all the defaults.
import { INPUT } from './input.js';

const KEY = 'brumvik-settings';
export const FORMAT = 1;
export const KEYS_PER_ACTION = 2;

// [name, label, input bits]: what a key can be bound to.
export const ACTIONS = [
  ['left', 'Move left', INPUT.left], ['right', 'Move right', INPUT.right],
  ['up', 'Move up', INPUT.up], ['down', 'Move down', INPUT.down],
  ['fire', 'Fire', INPUT.fire], ['slow', 'Slow', INPUT.slow], ['bomb', 'Bomb', INPUT.bomb],
  ['spread', 'Spread', INPUT.weaponSpread], ['weave', 'Weave', INPUT.weaponWeave],
  ['twin', 'Twin', INPUT.weaponTwin], ['next-weapon', 'Next weapon', INPUT.weaponNext],
  ['pause', 'Pause', 0], ['restart', 'Restart', 0],
];

export const DEFAULT_KEYS = Object.freeze({
  left: ['ArrowLeft', 'KeyA'], right: ['ArrowRight', 'KeyD'], up: ['ArrowUp', 'KeyW'],
  down: ['ArrowDown', 'KeyS'], fire: ['Space', 'KeyZ'], slow: ['ShiftLeft', 'ShiftRight'],
  bomb: ['KeyX', null], spread: ['Digit1', 'Numpad1'], weave: ['Digit2', 'Numpad2'],
  twin: ['Digit3', 'Numpad3'], 'next-weapon': ['Tab', null], pause: ['KeyP', null], restart: ['KeyR', null],
});

// Keys the page keeps for itself: the menus', sound's, rewind's and the browser's.
const RESERVED = new Set(['Escape', 'Enter', 'NumpadEnter', 'Backspace', 'KeyM', 'Minus', 'Equal',
  'NumpadSubtract', 'NumpadAdd', 'Pause', 'F5', 'F11', 'F12', 'AltLeft', 'AltRight', 'ControlLeft',
  'ControlRight', 'MetaLeft', 'MetaRight', 'ContextMenu']);

export function bindable(code) {
  return typeof code === 'string' && /^[A-Za-z0-9]{1,24}$/.test(code) && !RESERVED.has(code);
}

export function copyKeys(keys) {
  return Object.fromEntries(ACTIONS.map(([name]) => [name, [...keys[name]]]));
}

// A key table as stored, or null if it is not a sound one. An action it
// lacks (one added since it was stored) has its default keys.
export function validKeys(keys) {
  if (keys === null || typeof keys !== 'object' || Array.isArray(keys)) return null;
  const seen = new Set();
  const table = {};
  for (const [name] of ACTIONS) {
    const slots = Object.hasOwn(keys, name) ? keys[name] : DEFAULT_KEYS[name];
    if (!Array.isArray(slots) || slots.length !== KEYS_PER_ACTION) return null;
    for (const code of slots) {
      if (code === null) continue;
      if (!bindable(code) || seen.has(code)) return null;
      seen.add(code);
    }
    table[name] = [...slots];
  }
  return table;
}

// Puts `code` in the action's slot; where another action or slot had it, that
// one gets the key this slot had (a swap). False, changing nothing, for a key
// that cannot be bound.
export function bindKey(keys, action, slot, code) {
  if (!bindable(code) || !keys[action] || slot < 0 || slot >= KEYS_PER_ACTION) return false;
  const old = keys[action][slot];
  for (const [name] of ACTIONS) {
    keys[name] = keys[name].map((c, i) => (c === code && !(name === action && i === slot) ? old : c));
  }
  keys[action][slot] = code;
  return true;
}

export function sameKeys(a, b) {
  return ACTIONS.every(([name]) => a[name].every((code, i) => code === b[name][i]));
}

// A key's name as a player reads it: "A", "1", "Left", "Left Shift", "Num 1".
export function keyLabel(code) {
  if (code === null) return '-';
  const m = /^(?:Key|Digit)(.)$/.exec(code) ?? /^Arrow(\w+)$/.exec(code);
  if (m) return m[1];
  const side = /^(Shift|Control|Alt|Meta)(Left|Right)$/.exec(code);
  if (side) return `${side[2]} ${side[1]}`;
  if (code.startsWith('Numpad')) return `Num ${code.slice(6)}`;
  return code;
}

export class Settings {
  constructor(storage = window.localStorage) {
    this.storage = storage;
    this.palette = 'standard';
    this.shake = true;
    this.hitStop = true;
    this.keys = copyKeys(DEFAULT_KEYS);
    let stored = null;
    try {
      stored = JSON.parse(storage.getItem(KEY) ?? 'null');
    } catch {
      console.warn('settings: unreadable, every setting is its default');
    }
    if (stored === null || typeof stored !== 'object' || Array.isArray(stored)) return;
    if (stored.palette === 'standard' || stored.palette === 'colour-blind') this.palette = stored.palette;
    if (typeof stored.shake === 'boolean') this.shake = stored.shake;
    if (typeof stored.hitStop === 'boolean') this.hitStop = stored.hitStop;
    if (stored.keys !== undefined) {
      const keys = validKeys(stored.keys);
      if (keys) this.keys = keys;
      else console.warn('settings: key bindings unsound, every key binding is its default');
    }
  }

  save() {
    try {
      this.storage.setItem(KEY, JSON.stringify({
        format: FORMAT, palette: this.palette, shake: this.shake, hitStop: this.hitStop, keys: this.keys,
      }));
    } catch (error) {
      console.warn(`settings not kept: ${error.message}`);
    }
  }
}
