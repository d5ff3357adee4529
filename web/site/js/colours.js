// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The palette everything is drawn in: the standard one, or the one for
// red-green colour-vision deficiencies (both from game/palette.txt).
import { PALETTES } from './palette.js';

let current = PALETTES.standard;

export function usePalette(name) {
  current = PALETTES[name] ?? PALETTES.standard;
}

// The chosen palette's colours, under palette.js's names (SHIP, PATTERNS, ...).
export function colours() {
  return current;
}
