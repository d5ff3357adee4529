// The keyboard, read as the game's input mask once per frame. A key pressed
// and released between two frames still counts for the next one.
export const INPUT = {
  left: 1, up: 2, right: 4, down: 8, fire: 16, slow: 32,
  weaponSpread: 64, weaponWeave: 128, weaponTwin: 256, weaponNext: 512,
};

const BINDINGS = {
  ArrowLeft: INPUT.left, KeyA: INPUT.left,
  ArrowRight: INPUT.right, KeyD: INPUT.right,
  ArrowUp: INPUT.up, KeyW: INPUT.up,
  ArrowDown: INPUT.down, KeyS: INPUT.down,
  Space: INPUT.fire, KeyZ: INPUT.fire,
  ShiftLeft: INPUT.slow, ShiftRight: INPUT.slow,
  Digit1: INPUT.weaponSpread, Numpad1: INPUT.weaponSpread,
  Digit2: INPUT.weaponWeave, Numpad2: INPUT.weaponWeave,
  Digit3: INPUT.weaponTwin, Numpad3: INPUT.weaponTwin,
  Tab: INPUT.weaponNext,
};

// steering() says whether the keys fly the ship just now; when they don't,
// the browser keeps them (Tab moves the focus, arrows scroll).
export class Keyboard {
  constructor(target, steering, onCommand) {
    this.held = new Set();
    this.tapped = 0;
    target.addEventListener('keydown', (event) => {
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      const bit = BINDINGS[event.code];
      if (bit !== undefined && steering()) {
        this.held.add(event.code);
        this.tapped |= bit;
        event.preventDefault();
      } else if (!event.repeat && onCommand(event.code)) {
        event.preventDefault();
      }
    });
    target.addEventListener('keyup', (event) => this.held.delete(event.code));
    // Keys let go while the page had no focus would otherwise stay held.
    window.addEventListener('blur', () => this.held.clear());
  }

  // The mask for the next frame; clears the taps it includes.
  take() {
    let mask = this.tapped;
    for (const code of this.held) mask |= BINDINGS[code];
    this.tapped = 0;
    return mask;
  }

  clear() {
    this.held.clear();
    this.tapped = 0;
  }
}
