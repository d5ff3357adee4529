// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Plays the lockstep games in Chromium through the installed package (an
// import map, no bundler) and prints the page's lines.
// Usage: node browser.mjs first seeds ticks
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './server.mjs';
import { chromiumPath } from './paths.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [first, seeds, ticks] = process.argv.slice(2);
const server = await serve(here);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brumvik-js-chromium-'));
const root = typeof process.getuid === 'function' && process.getuid() === 0;
const context = await chromium.launchPersistentContext(profile, {
  executablePath: chromiumPath(),
  headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', ...(root ? ['--no-sandbox'] : [])],
});
try {
  const page = await context.newPage();
  page.on('console', (m) => console.error(`page: ${m.text()}`));
  await page.goto(`${server.url}index.html?first=${first}&seeds=${seeds}&ticks=${ticks}`);
  await page.waitForSelector('body[data-done]', { timeout: 120000 });
  const text = await page.textContent('#out');
  if (text.startsWith('error')) throw new Error(text);
  console.log(text);
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
