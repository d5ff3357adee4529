// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Must NOT compile: the package's types refuse wrong use before it runs.
import { Brumvik, Weapon } from 'brumvik';

const brumvik = await Brumvik.load();
const world = brumvik.createWorld();
const host = brumvik.createHost();
world.orderSpawnEnemy(host, { aiType: 0, movePattern: '3', x: 400, y: -30, shotPattern: 1 }); // a string
world.updateGameObjects(host, 0); // the weapon is missing
world.movePlayerAndShoot(host, 16, 5, Weapon.spread, 1); // one argument too many
world.orderSpawnEnemy({ aiType: 0, movePattern: 3, x: 400, y: -30, shotPattern: 1 }); // no host
const kinds: Float64Array = world.getRenderData().pbKind; // int32 views, not doubles
