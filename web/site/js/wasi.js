// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The little of WASI (preview 1) that the game's C++ runtime asks for: text
// written to stdout/stderr goes to the console, the clock and the random
// source come from the browser, and there are no files or arguments.
const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_NOSYS = 52;

export class ProcessExit extends Error {
  constructor(code) {
    super(`wasm program exited with code ${code}`);
    this.code = code;
  }
}

export function makeWasi(getMemory) {
  const view = () => new DataView(getMemory().buffer);
  const bytes = () => new Uint8Array(getMemory().buffer);
  const decoder = new TextDecoder();
  const pending = { 1: '', 2: '' };

  const flushLines = (fd) => {
    let text = pending[fd];
    let end;
    while ((end = text.indexOf('\n')) >= 0) {
      (fd === 2 ? console.error : console.log)(text.slice(0, end));
      text = text.slice(end + 1);
    }
    pending[fd] = text;
  };

  const zeroCounts = (countPtr, sizePtr) => {
    view().setUint32(countPtr, 0, true);
    view().setUint32(sizePtr, 0, true);
    return ERRNO_SUCCESS;
  };

  const imports = {
    fd_write(fd, iovs, iovsLength, writtenPtr) {
      if (fd !== 1 && fd !== 2) return ERRNO_BADF;
      const dv = view();
      let written = 0;
      for (let i = 0; i < iovsLength; i++) {
        const base = dv.getUint32(iovs + 8 * i, true);
        const length = dv.getUint32(iovs + 8 * i + 4, true);
        pending[fd] += decoder.decode(bytes().subarray(base, base + length));
        written += length;
      }
      flushLines(fd);
      dv.setUint32(writtenPtr, written, true);
      return ERRNO_SUCCESS;
    },
    random_get(buffer, length) {
      // getRandomValues fills at most 65536 bytes per call.
      for (let offset = 0; offset < length; offset += 65536) {
        const n = Math.min(65536, length - offset);
        crypto.getRandomValues(bytes().subarray(buffer + offset, buffer + offset + n));
      }
      return ERRNO_SUCCESS;
    },
    clock_time_get(clockId, precision, timePtr) {
      const ms = clockId === 0 ? Date.now() : performance.now();
      view().setBigUint64(timePtr, BigInt(Math.round(ms * 1e6)), true);
      return ERRNO_SUCCESS;
    },
    args_sizes_get: zeroCounts,
    environ_sizes_get: zeroCounts,
    args_get: () => ERRNO_SUCCESS,
    environ_get: () => ERRNO_SUCCESS,
    // No preopened folders: the C runtime stops looking at the first "bad descriptor".
    fd_prestat_get: () => ERRNO_BADF,
    proc_exit(code) {
      throw new ProcessExit(code);
    },
  };

  // Anything else (files, sockets, ...) is absent.
  return new Proxy(imports, {
    get: (target, name) => (name in target ? target[name] : () => ERRNO_NOSYS),
  });
}
