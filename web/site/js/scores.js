// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The ten best games, kept in the browser's local storage with each game's
// recording, so any of them can be watched again (as brumvik-play keeps them
// in the user's data folder). Format 2 adds each game's name and the last
// name entered; a table of format 1 loads with its games unnamed.
const KEY = 'brumvik-high-scores';
const BROKEN_KEY = `${KEY}.broken`; // the stored text kept when entries were dropped
export const KEPT = 10;
const INT32_MAX = 2 ** 31 - 1;
const LONGEST_TEXT = 256;
const FORMAT = 2;

// A name is three of these; up and down step through them in this order.
export const NAME_CHARACTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ.-!?*';
export const NAME_LENGTH = 3;
export const NO_NAME = '---';  // how a game kept without a name is shown

export const validName = (v) => typeof v === 'string' && v.length === NAME_LENGTH
  && [...v].every((c) => NAME_CHARACTERS.includes(c));
// A stored name: absent or blank is none (''), anything else must be a name.
const storedName = (v) => (v === undefined || v === null || v === '' ? '' : validName(v) ? v : null);

const wholeIn = (v, hi) => Number.isSafeInteger(v) && v >= 0 && v <= hi;
const seedText = (v) => typeof v === 'string' && /^[0-9]{1,20}$/.test(v) && BigInt(v) < 2n ** 64n;
const shortText = (v) => typeof v === 'string' && v.length <= LONGEST_TEXT;

// Every field typed and in its range, as brumvik-play checks its table.
export function validEntry(e) {
  return e !== null && typeof e === 'object' && !Array.isArray(e)
    && wholeIn(e.score, INT32_MAX) && wholeIn(e.wave, INT32_MAX)
    && wholeIn(e.ticks, Number.MAX_SAFE_INTEGER) && seedText(e.seed) && shortText(e.date)
    && typeof e.recording === 'string' && e.recording.length > 0;
}

export class HighScores {
  constructor(storage = window.localStorage) {
    this.storage = storage;
    this.entries = [];
    this.lastName = '';  // the name entered last, offered first for the next one
    const text = storage.getItem(KEY);
    if (text === null) return;
    let table = null;
    try {
      table = JSON.parse(text);
    } catch {
      // kept aside below
    }
    const list = table !== null && typeof table === 'object' && Array.isArray(table.entries) ? table.entries : null;
    let blanked = 0;  // names that were not names: the games stay, unnamed
    const kept = (list ?? []).filter(validEntry).map((e) => {
      const name = storedName(e.name);
      if (name === null) blanked += 1;
      const entry = { score: e.score, wave: e.wave, ticks: e.ticks, seed: e.seed, date: e.date,
        name: name ?? '', recording: e.recording };
      if (e.left === true) entry.left = true;
      return entry;
    });
    const lastName = storedName(table?.lastName);
    if (lastName === null) blanked += 1;
    this.lastName = lastName ?? '';
    // Best first (a stable sort keeps equal scores in their stored order), ten kept.
    kept.sort((a, b) => b.score - a.score);
    this.entries = kept.slice(0, KEPT);
    if (list === null || kept.length < list.length || blanked > 0) {
      const what = list === null ? 'unreadable table'
        : `${list.length - kept.length} bad entries dropped, ${blanked} bad names blanked`;
      console.warn(`high scores: ${what}, the stored text kept as ${BROKEN_KEY}`);
      try {
        this.storage.setItem(BROKEN_KEY, text);
        this.save();
      } catch (error) {
        console.warn(`high scores not kept: ${error.message}`);
      }
    }
  }

  save() {
    const table = { format: FORMAT, entries: this.entries };
    if (this.lastName) table.lastName = this.lastName;
    this.storage.setItem(KEY, JSON.stringify(table));
  }

  // Names a game of the table (a name, or '' for none) and remembers the name.
  setName(entry, name) {
    if (!this.entries.includes(entry) || (name !== '' && !validName(name))) return false;
    entry.name = name;
    if (name) this.lastName = name;
    this.keep();
    return true;
  }

  keep() {
    try {
      this.save();
    } catch (error) {
      console.warn(`high scores not kept: ${error.message}`);
    }
  }

  // Enters a game among the best; returns its place (1 to 10), or 0.
  add(entry) {
    let place = this.entries.findIndex((e) => entry.score > e.score);
    if (place < 0) place = this.entries.length;
    if (place >= KEPT) return 0;
    this.entries.splice(place, 0, entry);
    this.entries.length = Math.min(this.entries.length, KEPT);
    this.keep();
    return place + 1;
  }
}

// The name being entered: three slots, a cursor on one of them or on OK
// (NAME_LENGTH), as the desktop game's.
export class NameEntry {
  constructor(offered = '') {
    this.name = validName(offered) ? offered : 'A'.repeat(NAME_LENGTH);
    this.cursor = 0;
    this.done = false;
  }

  get onOk() { return this.cursor === NAME_LENGTH; }

  step(by) {
    if (this.onOk) return;
    const n = NAME_CHARACTERS.length;
    const at = NAME_CHARACTERS.indexOf(this.name[this.cursor]);
    this.put(this.cursor, NAME_CHARACTERS[(at + by + n) % n]);
  }

  put(slot, c) { this.name = this.name.slice(0, slot) + c + this.name.slice(slot + 1); }

  up() { this.step(1); }

  down() { this.step(-1); }

  left() { this.cursor = Math.max(this.cursor - 1, 0); }

  right() { this.cursor = Math.min(this.cursor + 1, NAME_LENGTH); }

  fire() {
    if (this.onOk) this.done = true;
    else this.right();
  }

  // A letter (either case) or symbol into the slot, then one on; on OK it
  // replaces the last.
  type(c) {
    const upper = String(c).toUpperCase();
    if (upper.length !== 1 || !NAME_CHARACTERS.includes(upper)) return;
    this.put(Math.min(this.cursor, NAME_LENGTH - 1), upper);
    this.right();
  }

  confirm() { this.done = true; }
}

export function utcNow() {
  return new Date().toISOString().slice(0, 16).replace('T', ' ');
}
