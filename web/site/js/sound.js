// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The game's sound effects, as in the desktop game: synthesised into buffers
// when the first key is pressed (browsers start audio only then), mixed
// through a limiter, with a volume and a mute kept in local storage.
const RATE = 44100;
const ATTACK_SECONDS = 0.004;
export const SOUND_NAMES = ['volley-spread', 'volley-weave', 'volley-twin', 'explosion', 'hit',
  'life-lost', 'game-over', 'wave'];
const MAX_VOICES = 16;
const STORE = { volume: 'brumvik-volume', muted: 'brumvik-muted' };

function oscillator(wave, phase) {
  const p = phase - Math.floor(phase);
  if (wave === 'sine') return Math.sin(2 * Math.PI * p);
  if (wave === 'square') return p < 0.5 ? 1 : -1;
  return 4 * Math.abs(p - 0.5) - 1;
}

function grow(out, n) {
  if (out.length >= n) return out;
  const bigger = new Float32Array(n);
  bigger.set(out);
  return bigger;
}

function tone(out, start, seconds, f0, f1, wave, amplitude) {
  const first = Math.trunc(start * RATE);
  const n = Math.trunc(seconds * RATE);
  out = grow(out, first + n);
  let phase = 0;
  for (let i = 0; i < n; i++) {
    const t = i / n;
    phase += (f0 + (f1 - f0) * t) / RATE;
    const envelope = Math.min(1, i / (ATTACK_SECONDS * RATE)) * (1 - t) * (1 - t);
    out[first + i] += amplitude * envelope * oscillator(wave, phase);
  }
  return out;
}

function noise(out, seconds, amplitude, brightness) {
  const n = Math.trunc(seconds * RATE);
  out = grow(out, n);
  let state = 0x2545f491;
  let low = 0;
  for (let i = 0; i < n; i++) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    const white = (state >>> 0) / 2147483648 - 1;
    const t = i / n;
    low += (white - low) * brightness * (1 - 0.8 * t);
    out[i] += amplitude * (1 - t) * (1 - t) * low;
  }
  return out;
}

export function synthesise(name) {
  let s = new Float32Array(0);
  switch (name) {
    case 'volley-spread': return tone(s, 0, 0.06, 660, 440, 'square', 0.10);
    case 'volley-weave': return tone(s, 0, 0.07, 990, 1320, 'sine', 0.16);
    case 'volley-twin': return tone(s, 0, 0.045, 1320, 990, 'square', 0.08);
    case 'explosion': s = noise(s, 0.35, 0.55, 0.35); return tone(s, 0, 0.25, 140, 45, 'sine', 0.35);
    case 'hit': s = noise(s, 0.3, 0.6, 0.6); return tone(s, 0, 0.28, 240, 70, 'square', 0.25);
    case 'life-lost':
      s = tone(s, 0.10, 0.14, 660, 640, 'triangle', 0.3);
      s = tone(s, 0.24, 0.14, 523, 510, 'triangle', 0.3);
      return tone(s, 0.38, 0.25, 392, 380, 'triangle', 0.3);
    case 'game-over':
      s = tone(s, 0.50, 0.28, 440, 440, 'triangle', 0.35);
      s = tone(s, 0.80, 0.28, 349, 349, 'triangle', 0.35);
      s = tone(s, 1.10, 0.28, 294, 294, 'triangle', 0.35);
      return tone(s, 1.40, 0.90, 220, 200, 'triangle', 0.4);
    case 'wave': s = tone(s, 0, 0.12, 523, 523, 'sine', 0.3); return tone(s, 0.12, 0.22, 784, 784, 'sine', 0.3);
    default: return s;
  }
}

const WEAPON_VOLLEYS = ['volley-spread', 'volley-weave', 'volley-twin'];

// The effects a frame's event starts (as on the desktop).
export function soundsFor(event) {
  switch (event.kind) {
    case 'volley': return [WEAPON_VOLLEYS[event.pattern] ?? 'volley-spread'];
    case 'destroyed':
    case 'rammed': return ['explosion'];
    case 'playerHit': return ['hit', 'life-lost'];
    case 'gameOver': return ['game-over'];
    case 'waveStarted': return ['wave'];
    default: return [];
  }
}

export class Sound {
  constructor() {
    this.context = null;
    this.started = Object.fromEntries(SOUND_NAMES.map((n) => [n, 0]));  // the test's hook
    this.voices = [];
    const stored = Number(localStorage.getItem(STORE.volume));
    this.volume = Number.isFinite(stored) && localStorage.getItem(STORE.volume) !== null
      ? Math.min(Math.max(stored, 0), 100) : 80;
    this.muted = localStorage.getItem(STORE.muted) === '1';
    this.quiet = false;
  }

  // From a key press or a touch: only then may a page start its audio.
  start() {
    if (this.context) return;
    const Context = window.AudioContext ?? window.webkitAudioContext;
    if (!Context) return;
    this.context = new Context({ sampleRate: RATE });
    this.buffers = {};
    for (const name of SOUND_NAMES) {
      const samples = synthesise(name);
      const buffer = this.context.createBuffer(1, samples.length, RATE);
      buffer.copyToChannel(samples, 0);
      this.buffers[name] = buffer;
    }
    // The limiter: a fast compressor above -6 dB, then the volume.
    this.limiter = this.context.createDynamicsCompressor();
    this.limiter.threshold.value = -6;
    this.limiter.knee.value = 0;
    this.limiter.ratio.value = 20;
    this.limiter.attack.value = 0.001;
    this.limiter.release.value = 0.15;
    this.master = this.context.createGain();
    this.limiter.connect(this.master).connect(this.context.destination);
    this.applyVolume();
    this.setQuiet(this.quiet);
  }

  play(name) {
    this.started[name] += 1;
    if (!this.context) return;
    const source = this.context.createBufferSource();
    source.buffer = this.buffers[name];
    source.connect(this.limiter);
    source.onended = () => { this.voices = this.voices.filter((v) => v !== source); };
    if (this.voices.length >= MAX_VOICES) this.voices.shift().stop();
    this.voices.push(source);
    source.start();
  }

  playFor(events) {
    for (const e of events) for (const name of soundsFor(e)) this.play(name);
  }

  // Quiet while the game is paused or the page hidden.
  setQuiet(quiet) {
    this.quiet = quiet;
    if (!this.context) return;
    if (quiet && this.context.state === 'running') this.context.suspend();
    else if (!quiet && this.context.state === 'suspended') this.context.resume();
  }

  toggleMute() {
    this.muted = !this.muted;
    localStorage.setItem(STORE.muted, this.muted ? '1' : '0');
    this.applyVolume();
  }

  changeVolume(step) {
    this.volume = Math.min(Math.max(this.volume + step, 0), 100);
    this.muted = false;
    localStorage.setItem(STORE.volume, String(this.volume));
    localStorage.setItem(STORE.muted, '0');
    this.applyVolume();
  }

  applyVolume() {
    if (this.master) this.master.gain.value = this.muted ? 0 : this.volume / 100;
  }
}
