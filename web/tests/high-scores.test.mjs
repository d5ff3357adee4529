// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//
// The page's high-score table read from local storage as brumvik-play reads
// its file: every field typed and in range, a bad entry dropped (the stored
// text kept aside), the rest ranked best first.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { HighScores } from '../site/js/scores.js';

class Storage {
  constructor(items = {}) { this.items = { ...items }; }
  getItem(key) { return key in this.items ? this.items[key] : null; }
  setItem(key, value) { this.items[key] = String(value); }
  removeItem(key) { delete this.items[key]; }
}

const KEY = 'brumvik-high-scores';
const good = { score: 500, wave: 3, ticks: 600, seed: '18446744073709551615', date: '2026-12-24 12:00', recording: 'r' };
const stored = (entries) => new Storage({ [KEY]: JSON.stringify({ format: 1, entries }) });

test('hostile entries are dropped, the text kept aside, and the rest ranked best first', () => {
  const hostile = [
    { score: 5, recording: 'x' }, // no seed: its drawing used to throw on every frame
    null,
    'entry',
    { ...good, score: 4294967301 },
    { ...good, score: 1.5 },
    { ...good, score: -1 },
    { ...good, score: '500' },
    { ...good, wave: -3 },
    { ...good, ticks: 1e300 },
    { ...good, seed: '-1' },
    { ...good, seed: 5 },
    { ...good, seed: '18446744073709551616' },
    { ...good, date: 20261224 },
    { ...good, recording: '' },
  ];
  const storage = stored([...hostile, { ...good, score: 500 }, { ...good, score: 1000 }]);
  const table = new HighScores(storage);
  assert.deepEqual(table.entries.map((e) => e.score), [1000, 500]);
  assert.ok(storage.getItem(`${KEY}.broken`).includes('"score":5'));
  assert.equal(JSON.parse(storage.getItem(KEY)).entries.length, 2, 'the table is stored again without them');
  assert.equal(table.add({ ...good, score: 700 }), 2, 'a new score ranks among the sorted ones');
});

test('an unsorted stored table ranks a new score in its place', () => {
  const table = new HighScores(stored([{ ...good, score: 500 }, { ...good, score: 1000 }]));
  assert.equal(table.add({ ...good, score: 600 }), 2);
  assert.deepEqual(table.entries.map((e) => e.score), [1000, 600, 500]);
});

test('one null entry or a table that is not JSON loses nothing else and stops nothing', () => {
  const one = stored([null, good]);
  assert.equal(new HighScores(one).entries.length, 1);
  const garbled = new Storage({ [KEY]: '{ not json' });
  assert.deepEqual(new HighScores(garbled).entries, []);
  assert.equal(garbled.getItem(`${KEY}.broken`), '{ not json');
  assert.deepEqual(new HighScores(new Storage()).entries, []);
});
