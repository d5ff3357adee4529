// Must NOT compile: the package's types refuse wrong use before it runs.
import { Brumvik, Weapon } from 'brumvik';

const brumvik = await Brumvik.load();
const world = brumvik.createWorld();
world.spawnEnemy({ aiType: 0, movePattern: '3', x: 400, y: -30, shotPattern: 1 }); // a string
world.update(0); // the weapon is missing
world.movePlayerAndShoot(16, 5, Weapon.spread, 1); // one argument too many
const kinds: Float64Array = world.renderData().pbKind; // int32 views, not doubles
