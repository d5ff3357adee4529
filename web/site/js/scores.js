// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The ten best games, kept in the browser's local storage with each game's
// recording, so any of them can be watched again (as brumvik-play keeps them
// in the user's data folder).
const KEY = 'brumvik-high-scores';
const BROKEN_KEY = `${KEY}.broken`; // the stored text kept when entries were dropped
export const KEPT = 10;
const INT32_MAX = 2 ** 31 - 1;
const LONGEST_TEXT = 256;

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
    const text = storage.getItem(KEY);
    if (text === null) return;
    let table = null;
    try {
      table = JSON.parse(text);
    } catch {
      // kept aside below
    }
    const list = table !== null && typeof table === 'object' && Array.isArray(table.entries) ? table.entries : null;
    const kept = (list ?? []).filter(validEntry).map((e) => ({
      score: e.score, wave: e.wave, ticks: e.ticks, seed: e.seed, date: e.date, recording: e.recording,
    }));
    // Best first (a stable sort keeps equal scores in their stored order), ten kept.
    kept.sort((a, b) => b.score - a.score);
    this.entries = kept.slice(0, KEPT);
    if (list === null || kept.length < list.length) {
      console.warn(`high scores: ${list === null ? 'unreadable table' : `${list.length - kept.length} bad entries dropped`}, `
        + `the stored text kept as ${BROKEN_KEY}`);
      try {
        this.storage.setItem(BROKEN_KEY, text);
        this.save();
      } catch (error) {
        console.warn(`high scores not kept: ${error.message}`);
      }
    }
  }

  save() {
    this.storage.setItem(KEY, JSON.stringify({ format: 1, entries: this.entries }));
  }

  // Enters a game among the best; returns its place (1 to 10), or 0.
  add(entry) {
    let place = this.entries.findIndex((e) => entry.score > e.score);
    if (place < 0) place = this.entries.length;
    if (place >= KEPT) return 0;
    this.entries.splice(place, 0, entry);
    this.entries.length = Math.min(this.entries.length, KEPT);
    try {
      this.save();
    } catch (error) {
      console.warn(`high scores not kept: ${error.message}`);
    }
    return place + 1;
  }
}

export function utcNow() {
  return new Date().toISOString().slice(0, 16).replace('T', ' ');
}
