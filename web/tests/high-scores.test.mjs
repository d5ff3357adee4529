// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//
// The page's high-score table read from local storage as brumvik-play reads
// its file: every field typed and in range, a bad entry dropped (the stored
// text kept aside), the rest ranked best first.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { HighScores, NameEntry, validName } from '../site/js/scores.js';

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

test('a table of the first format loads unnamed and whole; a name given is kept in the second', () => {
  const storage = stored([{ ...good, score: 300, left: true }, { ...good, score: 200 }]);
  const table = new HighScores(storage);
  assert.deepEqual(table.entries.map((e) => [e.name, e.left ?? false]), [['', true], ['', false]]);
  assert.equal(table.lastName, '');
  assert.equal(storage.getItem(`${KEY}.broken`), null, 'nothing set aside');
  assert.equal(table.setName(table.entries[1], 'K.M'), true);
  assert.equal(table.setName(table.entries[1], 'kim'), false, 'not three allowed characters');
  assert.equal(table.setName({ ...good }, 'KIM'), false, 'not a game of the table');
  const again = new HighScores(storage);
  assert.deepEqual(again.entries.map((e) => e.name), ['', 'K.M']);
  assert.equal(again.lastName, 'K.M');
  assert.equal(again.entries[0].left, true, 'a game left stays marked across a reload');
  assert.equal(JSON.parse(storage.getItem(KEY)).format, 2);
});

test('names that are not three allowed characters are blanked, their games kept', () => {
  const names = ['AB', 'ABCD', 'abc', 'A B', 'AéB', '<b>', 123, ['K', 'I', 'M'], 'KIM', '?!*', '', null];
  const storage = new Storage({ [KEY]: JSON.stringify({
    format: 2, lastName: '<script>', entries: names.map((name, i) => ({ ...good, score: 100 - i, name })),
  }) });
  const table = new HighScores(storage);
  assert.deepEqual(table.entries.map((e) => e.name), ['', '', '', '', '', '', '', '', 'KIM', '?!*']);
  assert.equal(table.lastName, '');
  assert.ok(storage.getItem(`${KEY}.broken`).includes('<script>'));
});

test('the name entry: arrows change and move, typed letters go in, OK confirms', () => {
  const cases = [
    ['', '', 'AAA', 0, false], ['bad', '', 'AAA', 0, false], ['KIM', '', 'KIM', 0, false],
    ['', 'uuf', 'CAA', 1, false], ['', 'd', '*AA', 0, false], ['', 'rrrrrlf', 'AAA', 3, false],
    ['', 'llu', 'BAA', 0, false], ['', 'zo.', 'ZO.', 3, false], ['', 'zo.e', 'ZOE', 3, false],
    ['', 'zo.#', 'ZO.', 3, false], ['', 'uuffff', 'CAA', 3, true], ['KIM', 'fffuf', 'KIM', 3, true],
  ];
  const moves = { u: 'up', d: 'down', l: 'left', r: 'right', f: 'fire' };
  for (const [offered, keys, name, cursor, done] of cases) {
    const entry = new NameEntry(offered);
    for (const k of keys) {
      if (moves[k]) entry[moves[k]]();
      else entry.type(k);
    }
    assert.deepEqual([entry.name, entry.cursor, entry.done], [name, cursor, done], `${offered} ${keys}`);
    assert.ok(validName(entry.name));
  }
});
