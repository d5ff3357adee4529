// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The options screen over the field: volume, colours, shake, hit-stop and the key
// bindings, each change applied at once and kept. Keyboard (arrows, Enter,
// Esc), game controller (d-pad, A, B) and touch or mouse (the buttons) all
// work it; a key is rebound by choosing its button and pressing the new key.
import {
  ACTIONS, DEFAULT_KEYS, KEYS_PER_ACTION, bindKey, copyKeys, keyLabel,
} from './settings.js';

const VOLUME_STEP = 10;

export class OptionsScreen {
  // onChange(): after every change, to apply and save; onClose(): when left.
  constructor(doc, { settings, sound, onChange, onClose }) {
    this.settings = settings;
    this.sound = sound;
    this.onChange = onChange;
    this.onClose = onClose;
    this.waiting = null;  // { action, slot } while a key is awaited
    const $ = (id) => doc.getElementById(id);
    this.root = $('options');
    this.main = $('options-main');
    this.keysPage = $('options-keys');
    this.status = $('options-status');
    this.volume = $('option-volume');
    this.palette = $('option-palette');
    this.shake = $('option-shake');
    this.hitStop = $('option-hitstop');
    $('option-volume-down').addEventListener('click', () => this.changeVolume(-VOLUME_STEP));
    $('option-volume-up').addEventListener('click', () => this.changeVolume(VOLUME_STEP));
    this.palette.addEventListener('click', () => {
      settings.palette = settings.palette === 'standard' ? 'colour-blind' : 'standard';
      this.changed();
    });
    this.shake.addEventListener('click', () => {
      settings.shake = !settings.shake;
      this.changed();
    });
    this.hitStop.addEventListener('click', () => {
      settings.hitStop = !settings.hitStop;
      this.changed();
    });
    $('option-keys').addEventListener('click', () => this.showKeys(true));
    $('options-close').addEventListener('click', () => this.close());
    $('keys-restore').addEventListener('click', () => {
      settings.keys = copyKeys(DEFAULT_KEYS);
      this.say('Default keys');
      this.changed();
    });
    $('keys-back').addEventListener('click', () => this.showKeys(false));
    const list = $('keys-list');
    this.keyButtons = [];
    for (const [name, label] of ACTIONS) {
      const row = doc.createElement('div');
      row.className = 'key-row';
      const title = doc.createElement('span');
      title.textContent = label;
      row.append(title);
      for (let slot = 0; slot < KEYS_PER_ACTION; slot++) {
        const button = doc.createElement('button');
        button.type = 'button';
        button.dataset.action = name;
        button.dataset.slot = String(slot);
        button.setAttribute('aria-label', `${label}, key ${slot + 1}`);
        button.addEventListener('click', () => this.await(name, slot, button));
        row.append(button);
        this.keyButtons.push(button);
      }
      list.append(row);
    }
    // The key awaited is taken before the page's own keys see it.
    window.addEventListener('keydown', (event) => {
      if (!this.waiting || this.root.hidden) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (event.repeat) return;
      const { action, slot, button } = this.waiting;
      this.waiting = null;
      if (event.code === 'Escape') {
        this.say('Key unchanged');
      } else if (bindKey(settings.keys, action, slot, event.code)) {
        this.say(`${ACTIONS.find(([n]) => n === action)[1]}: ${keyLabel(event.code)}`);
        this.changed();
      } else {
        this.say(`${keyLabel(event.code)} is the page's own: choose another key`);
      }
      this.refresh();
      button.focus();
    }, { capture: true });
    this.refresh();
  }

  get open() { return !this.root.hidden; }

  show() {
    this.root.hidden = false;
    this.showKeys(false);
    this.say('');
  }

  close() {
    this.waiting = null;
    this.root.hidden = true;
    this.onClose();
  }

  showKeys(keys) {
    this.waiting = null;
    this.main.hidden = keys;
    this.keysPage.hidden = !keys;
    this.refresh();
    this.buttons()[0]?.focus();
  }

  changeVolume(step) {
    this.sound.changeVolume(step);
    this.sound.play('wave');  // heard at once, at the new volume
    this.refresh();
  }

  changed() {
    this.onChange();
    this.refresh();
  }

  await(action, slot, button) {
    this.waiting = { action, slot, button };
    this.refresh();
    button.textContent = 'press a key';
    this.say('Press the new key (Esc: keep the old one)');
  }

  say(text) { this.status.textContent = text; }

  refresh() {
    const s = this.settings;
    this.volume.textContent = this.sound.muted ? 'muted' : `${this.sound.volume}%`;
    this.palette.textContent = s.palette === 'colour-blind' ? 'colour-blind' : 'standard';
    this.shake.textContent = s.shake ? 'on' : 'off';
    this.hitStop.textContent = s.hitStop ? 'on' : 'off';
    for (const button of this.keyButtons) {
      if (this.waiting?.button === button) continue;
      button.textContent = keyLabel(s.keys[button.dataset.action][Number(button.dataset.slot)]);
    }
  }

  // The buttons of the page shown, top to bottom.
  buttons() {
    return [...(this.main.hidden ? this.keysPage : this.main).querySelectorAll('button')];
  }

  // A key or a controller's button while the screen is open ('ArrowUp',
  // 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Escape'); true when used.
  // Enter and Space press the focused button, as the browser does.
  command(code) {
    if (!this.open) return false;
    if (this.waiting) {  // a controller's button while a key is awaited: no key this time
      this.waiting = null;
      this.say('Key unchanged');
      this.refresh();
    }
    const buttons = this.buttons();
    const at = buttons.indexOf(document.activeElement);
    const move = (by) => buttons[(Math.max(at, 0) + by + buttons.length) % buttons.length].focus();
    const onVolume = document.activeElement?.id?.startsWith('option-volume');
    switch (code) {
      case 'ArrowUp': move(onVolume && document.activeElement.id.endsWith('up') ? -2 : -1); return true;
      case 'ArrowDown': move(onVolume && document.activeElement.id.endsWith('down') ? 2 : 1); return true;
      case 'ArrowLeft':
      case 'ArrowRight':
        if (onVolume) this.changeVolume(code === 'ArrowLeft' ? -VOLUME_STEP : VOLUME_STEP);
        else if (document.activeElement?.dataset.slot !== undefined) move(code === 'ArrowLeft' ? -1 : 1);
        else document.activeElement?.click?.();
        return true;
      case 'Escape':
        if (this.main.hidden) this.showKeys(false);
        else this.close();
        return true;
      default:
        return false;
    }
  }

  // A controller's A: the focused button.
  press() {
    if (this.open) (this.buttons().includes(document.activeElement) ? document.activeElement : this.buttons()[0])?.click();
  }
}
