// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Going back in the game: Backspace held plays time backwards (up to ten
// seconds, from the snapshots the module keeps), and the replay view's slider
// starts the recording being watched at any frame.

// Whether Backspace is held down while the keys fly the ship.
export class RewindKey {
  constructor(target, steering) {
    this.held = false;
    target.addEventListener('keydown', (event) => {
      if (event.code !== 'Backspace' || !steering()) return;
      this.held = true;
      event.preventDefault();
    });
    target.addEventListener('keyup', (event) => {
      if (event.code === 'Backspace') this.held = false;
    });
    window.addEventListener('blur', () => { this.held = false; });
  }
}

// The slider under the field while a recording is watched; seek(frame) is
// called as it is moved.
export class TimelineSlider {
  constructor(input, label, seek) {
    this.input = input;
    this.label = label;
    this.input.addEventListener('input', () => seek(Number(this.input.value)));
    this.hide();
  }

  show(frames) {
    this.input.max = String(frames);
    this.input.value = '0';
    this.input.hidden = false;
    this.label.hidden = false;
    this.set(0);
  }

  set(frame) {
    this.input.value = String(frame);
    this.label.textContent = `frame ${frame} of ${this.input.max}`;
  }

  hide() {
    this.input.hidden = true;
    this.label.hidden = true;
  }
}
