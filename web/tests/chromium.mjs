// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Headless Chromium for the page's tests: a fresh profile, no request beyond
// the origins a test allows, and every page error, console error and refused
// request kept in `problems` for the test to check.
import fs from 'node:fs';

import { chromium } from 'playwright-core';

import { artifacts, chromiumPath } from './paths.mjs';

export async function openPage({ profile, viewport, origins, problems }) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport,
  });
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (origins.includes(url.origin)) return route.continue();
    problems.push(`request beyond the page's own origins: ${url.href}`);
    return route.abort();
  });
  const page = context.pages()[0] ?? (await context.newPage());
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  fs.mkdirSync(artifacts, { recursive: true });
  return { context, page };
}

