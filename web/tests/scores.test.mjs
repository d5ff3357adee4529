// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//
// The page and a brumvik-scores server together, in a real Chromium: a game
// played and left is submitted from the page, verified, shown ranked on the
// title screen's board, and watched from the board.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';


import { artifacts, mustExist, repo, simSummary, site } from './paths.mjs';
import { openPage } from './chromium.mjs';
import { serve } from './server.mjs';

const SEED = '31';
const verifier = process.env.BRUMVIK_SCORES_VERIFY
  ?? ['web-native', 'release', 'dev'].map((b) => path.join(repo, 'build', b, 'services/scores/brumvik-scores-verify'))
    .find((p) => fs.existsSync(p));

let page;
let context;
let pageServer;
let service;
let serviceUrl;
const problems = [];
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'brumvik-scores-web-'));

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function startService(origin) {
  const port = await freePort();
  serviceUrl = `http://127.0.0.1:${port}`;
  service = spawn(path.join(repo, 'services/scores/brumvik-scores'), [
    '--database', path.join(folder, 'scores.sqlite3'), '--port', String(port), '--origin', origin,
    '--verifier', mustExist(verifier ?? 'brumvik-scores-verify', 'brumvik-scores-verify'), '--log-level', 'warning',
  ], { stdio: ['ignore', 'inherit', 'inherit'] });
  for (let i = 0; i < 300; i++) {
    try {
      if ((await fetch(`${serviceUrl}/api/v1/health`)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('brumvik-scores did not start');
}

before(async () => {
  mustExist(path.join(site, 'index.html'), 'the built page');
  pageServer = await serve(site);
  await startService(new URL(pageServer.url).origin);
  ({ context, page } = await openPage({
    profile: fs.mkdtempSync(path.join(folder, 'profile-')),
    viewport: { width: 900, height: 1000 },
    origins: [new URL(pageServer.url).origin, serviceUrl],
    problems,
  }));
});

after(async () => {
  await context?.close();
  pageServer?.close();
  service?.kill();
  fs.rmSync(folder, { recursive: true, force: true });
});

test('a game submitted from the page is verified, ranked on the title screen and watched from the board', async () => {
  await page.goto(`${pageServer.url}?seed=${SEED}&scores=${encodeURIComponent(serviceUrl)}`);
  await page.waitForFunction(() => window.brumvik?.screen === 'title', null, { timeout: 15000 });
  await page.getByText('No games ranked yet.').waitFor();

  await page.keyboard.press('Enter');
  await page.keyboard.down('Space');
  await page.waitForFunction(() => window.brumvik.view().score >= 300, null, { timeout: 30000 });
  await page.keyboard.up('Space');
  await page.keyboard.press('Escape');  // the pause, then the title
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.brumvik.screen === 'title');
  const played = await page.evaluate(() => window.brumvik.view());  // the game left

  await page.fill('#player', 'page tester');
  await page.click('#submit');
  await page.waitForFunction(() => /^(Verified|Not)/.test(document.getElementById('board-status').textContent));
  assert.equal(await page.textContent('#board-status'), `Verified: rank 1 with ${played.score} points`);
  const row = page.locator('#board li').first();
  assert.match(await row.textContent(), new RegExp(`^${played.score} page tester \\(wave ${played.wave}\\)`));
  await page.screenshot({ path: path.join(artifacts, 'web-leaderboard.png') });

  // The server's copy replays natively to the same score.
  const entries = await (await fetch(`${serviceUrl}/api/v1/boards`)).json();
  const [board] = entries.boards;
  const ranked = await (await fetch(`${serviceUrl}/api/v1/boards/${board.script.hash}/0`)).json();
  const file = path.join(folder, 'ranked.rec');
  fs.writeFileSync(file, await (await fetch(`${serviceUrl}${ranked.entries[0].recording}`)).text());
  assert.equal(simSummary(['--replay', file]).score, played.score);

  // The board is there on a later visit without ?scores=, and its entry plays in the page.
  await page.goto(pageServer.url);
  await page.waitForFunction(() => window.brumvik?.screen === 'title', null, { timeout: 15000 });
  await row.getByRole('button', { name: 'Watch' }).click();
  await page.waitForFunction(() => window.brumvik.watching && window.brumvik.screen === 'over', null, { timeout: 30000 });
  const watched = await page.evaluate(() => window.brumvik.view());
  assert.deepEqual({ score: watched.score, tick: watched.tick }, { score: played.score, tick: played.tick });
  assert.equal(await page.locator('#submit').isHidden(), true, 'a watched game is not offered');
  assert.deepEqual(problems, []);
});

test('with no name typed in the field, a game is submitted under the name entered for the table', async () => {
  // A game played to its end (about 40 s of page time, on Playwright's clock run ahead).
  const named = await openPage({
    profile: fs.mkdtempSync(path.join(folder, 'profile-')),
    viewport: { width: 900, height: 1000 },
    origins: [new URL(pageServer.url).origin, serviceUrl],
    problems,
  });
  await named.context.clock.install();
  const p = named.page;
  const until = async (done, what) => {
    for (let i = 0; i < 600; i++) {
      if (await p.evaluate(done).catch(() => false)) return;
      await p.clock.runFor(500);
      await new Promise((resolve) => setTimeout(resolve, 10));  // the server's answers
    }
    throw new Error(`never ${what}`);
  };
  await p.goto(`${pageServer.url}?seed=${SEED}&scores=${encodeURIComponent(serviceUrl)}`);
  await until(() => window.brumvik?.screen === 'title', 'the title');
  await p.keyboard.press('Enter');
  await p.keyboard.down('Space');
  await until(() => window.brumvik.screen === 'name', 'the name entry');
  await p.keyboard.up('Space');
  await p.clock.runFor(600);  // the name entry takes keys after a moment
  assert.equal(await p.locator('#submit').isHidden(), true, 'offered once it is named');
  for (const key of ['j', 'o', 'y', 'Enter']) await p.keyboard.press(key);
  const over = await p.evaluate(() => window.brumvik.view());
  assert.equal(await p.inputValue('#player'), '');
  await p.click('#submit');
  await until(() => /^(Verified|Not)/.test(document.getElementById('board-status').textContent), 'an answer');
  assert.match(await p.textContent('#board-status'), new RegExp(`^Verified: rank \\d+ with ${over.score} points$`));
  await until(() => document.querySelector('#board li')?.textContent.includes('JOY'), 'the board with JOY');
  await named.context.close();
  assert.deepEqual(problems, []);
});
