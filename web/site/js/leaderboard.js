// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//
// The shared board of a brumvik-scores server, off until one is configured:
// ?scores=URL sets the server's address (kept in local storage for later
// visits), ?scores=off forgets it. A finished game may be submitted (the
// server replays it before it ranks it); the board is shown beside the title
// and any entry can be watched in the page.
const KEY = 'brumvik-scores-server';
const SHOWN = 10;

export function configuredServer(storage = window.localStorage, search = location.search) {
  const wanted = new URLSearchParams(search).get('scores');
  try {
    if (wanted === 'off') storage.removeItem(KEY);
    else if (wanted !== null) {
      const url = new URL(wanted);
      if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new Error('not http(s)');
      storage.setItem(KEY, url.origin);
    }
    return storage.getItem(KEY);
  } catch (error) {
    console.warn(`ignoring scores=${wanted}: ${error.message}`);
    return null;
  }
}

// The script hash and start difficulty a recording names.
function boardOf(recording) {
  const script = /^script .* ([0-9a-f]{16})\s*$/m.exec(recording ?? '');
  const difficulty = /^difficulty (-?\d+)\s*$/m.exec(recording ?? '');
  return script ? { hash: script[1], difficulty: difficulty ? Number(difficulty[1]) : 0 } : null;
}

async function answer(response) {
  const body = await response.json().catch(() => ({}));
  if (!response.ok && !body.reason) body.reason = `the server answered ${response.status}`;
  return { ok: response.ok, body };
}

export class Leaderboard {
  // player(): the name to submit under when none is typed in the page's field.
  constructor(doc, { server, watch, player = () => '' }) {
    this.server = server;
    this.watch = watch;
    this.defaultPlayer = player;
    this.section = doc.getElementById('leaderboard');
    this.list = doc.getElementById('board');
    this.heading = doc.getElementById('board-title');
    this.status = doc.getElementById('board-status');
    this.submitButton = doc.getElementById('submit');
    this.player = doc.getElementById('player');
    this.game = null;  // the finished game on offer: { score, wave, recording }
    this.board = null;
    this.entries = [];
    if (!server) return;
    this.section.hidden = false;
    // Earlier pages kept 'anonymous' when the field was left blank: that was no choice.
    const kept = window.localStorage.getItem(`${KEY}-player`) ?? '';
    this.player.value = kept === 'anonymous' ? '' : kept;
    this.player.placeholder = 'your name (blank: the high-score name)';
    this.submitButton.addEventListener('click', () => this.submit());
    // Typing a name is not playing: keep its keys from the game's shortcuts.
    for (const kind of ['keydown', 'keyup']) this.player.addEventListener(kind, (event) => event.stopPropagation());
  }

  get enabled() { return Boolean(this.server); }

  // The board of the recording's script and difficulty, or the server's first.
  async refresh(recording) {
    if (!this.server) return;
    try {
      let board = boardOf(recording);
      if (!board) {
        const { body } = await answer(await fetch(`${this.server}/api/v1/scripts`));
        if (!body.scripts?.length) throw new Error('the server ranks no script');
        board = { hash: body.scripts[0].hash, difficulty: 0 };
      }
      const { ok, body } = await answer(await fetch(
        `${this.server}/api/v1/boards/${board.hash}/${board.difficulty}?limit=${SHOWN}`));
      if (!ok) throw new Error(body.reason);
      this.board = board;
      this.show(body);
    } catch (error) {
      this.status.textContent = `Leaderboard unavailable: ${error.message}`;
    }
  }

  show(board) {
    this.heading.textContent = `${board.script.title || board.script.name}, difficulty ${board.difficulty}`;
    this.entries = board.entries;
    this.list.replaceChildren(...board.entries.map((entry) => {
      const item = this.list.ownerDocument.createElement('li');
      const text = this.list.ownerDocument.createElement('span');
      text.textContent = `${entry.score} ${entry.player} (wave ${entry.wave})`;  // never as HTML
      const button = this.list.ownerDocument.createElement('button');
      button.type = 'button';
      button.textContent = 'Watch';
      button.addEventListener('click', () => this.watchEntry(entry));
      item.dataset.entry = String(entry.id);
      item.append(text, ' ', button);
      return item;
    }));
    if (!board.entries.length) this.status.textContent = 'No games ranked yet.';
  }

  async watchEntry(entry) {
    try {
      const response = await fetch(`${this.server}${entry.recording}`);
      if (!response.ok) throw new Error(`the server answered ${response.status}`);
      this.watch(await response.text(), `${entry.player}'s ${entry.score}`);
    } catch (error) {
      this.status.textContent = `Cannot watch that game: ${error.message}`;
    }
  }

  // A game a person finished (over or left): offered for submitting.
  offer(game) {
    if (!this.server || game.score <= 0) return;
    this.game = game;
    this.submitButton.hidden = false;
    this.submitButton.disabled = false;
    this.submitButton.textContent = `Submit your ${game.score}`;
  }

  async submit() {
    const game = this.game;
    if (!game) return;
    this.submitButton.disabled = true;
    // A name typed in the field wins, and is kept for later visits; else the
    // name last entered for the table.
    const typed = this.player.value.trim();
    const player = typed || this.defaultPlayer() || 'anonymous';
    if (typed) window.localStorage.setItem(`${KEY}-player`, typed);
    else window.localStorage.removeItem(`${KEY}-player`);
    const query = new URLSearchParams({ score: game.score, wave: game.wave, player });
    this.status.textContent = 'Verifying…';
    try {
      const { ok, body } = await answer(await fetch(`${this.server}/api/v1/submissions?${query}`, {
        method: 'POST', body: game.recording, headers: { 'Content-Type': 'text/plain' },
      }));
      if (!ok) {
        this.status.textContent = `Not ranked: ${body.reason}`;
        this.submitButton.disabled = body.code === 'busy' || body.code === 'rate-limited' ? false : true;
        return;
      }
      this.game = null;
      this.submitButton.hidden = true;
      this.status.textContent = `Verified: rank ${body.entry.rank} with ${body.entry.score} points`;
      await this.refresh(game.recording);
    } catch (error) {
      this.status.textContent = `Not submitted: ${error.message}`;
      this.submitButton.disabled = false;
    }
  }
}
