// The ten best games, kept in the browser's local storage with each game's
// recording, so any of them can be watched again (as brumvik-play keeps them
// in the user's data folder).
const KEY = 'brumvik-high-scores';
export const KEPT = 10;

export class HighScores {
  constructor(storage = window.localStorage) {
    this.storage = storage;
    this.entries = [];
    try {
      const table = JSON.parse(storage.getItem(KEY) ?? '{"entries": []}');
      this.entries = table.entries.filter((e) => Number.isInteger(e.score) && typeof e.recording === 'string');
    } catch (error) {
      console.warn(`high scores unreadable, starting afresh: ${error.message}`);
      storage.removeItem(KEY);
    }
  }

  // Enters a game among the best; returns its place (1 to 10), or 0.
  add(entry) {
    let place = this.entries.findIndex((e) => entry.score > e.score);
    if (place < 0) place = this.entries.length;
    if (place >= KEPT) return 0;
    this.entries.splice(place, 0, entry);
    this.entries.length = Math.min(this.entries.length, KEPT);
    try {
      this.storage.setItem(KEY, JSON.stringify({ format: 1, entries: this.entries }));
    } catch (error) {
      console.warn(`high scores not kept: ${error.message}`);
    }
    return place + 1;
  }
}

export function utcNow() {
  return new Date().toISOString().slice(0, 16).replace('T', ' ');
}
