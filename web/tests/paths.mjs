// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Where the tests find what the build made; each may be set from outside.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');

export const site = process.env.BRUMVIK_WEB_SITE ?? path.join(repo, 'build/web-wasm/site');
export const lockstepWasm = process.env.BRUMVIK_WEB_LOCKSTEP ?? path.join(repo, 'build/web-wasm/lockstep.wasm');
export const lockstepNative = process.env.BRUMVIK_LOCKSTEP_NATIVE ?? path.join(repo, 'build/web-native/lockstep');
export const sim = process.env.BRUMVIK_SIM ?? path.join(repo, 'build/web-native/hosts/sim/brumvik-sim');
export const artifacts = process.env.BRUMVIK_WEB_ARTIFACTS ?? path.join(here, 'artifacts');

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this name
    }
  }
  throw new Error('no chromium on PATH (Debian package chromium)');
}

export function mustExist(file, what) {
  if (!fs.existsSync(file)) throw new Error(`${what} not found at ${file}; build it first (see .ci/steps/70-web.sh)`);
  return file;
}

// The summary brumvik-sim prints for a game, as an object.
export function simSummary(args) {
  const out = execFileSync(mustExist(sim, 'brumvik-sim'), [...args, '--summary', 'json'], {
    encoding: 'utf8', maxBuffer: 64 << 20,
  });
  return JSON.parse(out);
}
