// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Runs a WASI command module under Node: node run_wasi.mjs FILE [ARGS...];
// its exit status is the program's.
import fs from 'node:fs';
import { WASI } from 'node:wasi';

const [file, ...args] = process.argv.slice(2);
const wasi = new WASI({ version: 'preview1', args: [file, ...args], returnOnExit: true });
const module = new WebAssembly.Module(fs.readFileSync(file));
const instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
