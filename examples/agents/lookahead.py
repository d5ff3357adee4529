# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""What the imitation learner reads besides the features: for each of 33
candidate moves, what it would run into over the next 18 frames, computed
from the observation alone.

A candidate is standing still, or one of eight directions at full or slow
speed held for 18 frames or for 4 and then standing. For each, with every
enemy and bullet extrapolated along its last observed motion (a bullet seen
for the first time taken to be aimed at the ship), the ship's path is
checked frame by frame against the game's hit boxes:

- danger: the bullets and enemies that would touch the ship (with a few
  pixels of caution growing with the frames ahead), weighted by how soon;
- near misses: how close bullets pass the ship's middle, by how soon;
- where the path ends: how far from the line under the enemy being lined
  up (leading it by the bullet's flight), how far from the height the ship
  waits at, how near the field's side.

The enemy lined up is tracked from step to step: kept while it stays above
the ship and on the field, else the one nearest the gun's line. That memory
is the only state; `reset_where` clears it for games that restart.
"""

import numpy as np
import torch

# Layout of the feature vector (brumvik_env.h).
SHIP_VALUES, ENEMIES, ENEMY_VALUES, BULLETS, BULLET_VALUES = 13, 24, 9, 16, 5
FIELD_W, FIELD_H, MAX_X, MAX_Y = 800, 600, 760, 570
INVINCIBLE_TICKS = 60

SPEED, SLOW_SPEED = 6, 3
HORIZON, SHORT_MOVE = 18, 4
STEPS = [(0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1)]  # the move order


def candidates():
    """(dx, dy, speed, frames) of each candidate and the move class it plays
    (0 still, 1..8 the directions above at full speed, 9..16 at slow)."""
    plans, moves = [(0, 0, 0, 0)], [0]
    for frames in (HORIZON, SHORT_MOVE):
        for slow in (False, True):
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    if dx or dy:
                        plans.append((dx, dy, SLOW_SPEED if slow else SPEED, frames))
                        moves.append(STEPS.index((dx, dy)) + 1 + (8 if slow else 0))
    return plans, moves


PLANS, PLAN_MOVES = candidates()
N_PLANS = len(PLANS)  # 33
PLAN_VALUES = 7  # per candidate: danger (log, linear), near misses (log, linear), aim, height, side
GLOBAL_VALUES = 6
INPUTS = N_PLANS * PLAN_VALUES + GLOBAL_VALUES

# Hit boxes relative to the ship's corner (the library's), caution margins.
BULLET_BOX = (5, 34, 2, 17)  # left, right, top, bottom of a bullet's corner that hits
CONTACT_BOX = (-29, 39, 19)  # an enemy's corner within left..right, -reach..reach
MARGIN, MARGIN_GROWTH, CONTACT_MARGIN, CLOSE = 3.0, 0.25, 6.0, 42.0
HOME_Y, LOW_HOME_Y = 470, 540
ENEMY_HALF_WIDTH, MUZZLE = 15, 18
PLAYER_BULLET_SPEED = 10.0
LARGEST_STEP = 30  # a jump farther than this is a new bullet in the slot


def _unpack(obs):
    """Positions in pixels (exact integers: the features are offsets / 800 or
    600 in float32) and motions per frame."""
    obs = obs.float()
    b = obs.shape[0]
    px = torch.round(obs[:, 0] * MAX_X)
    py = torch.round(obs[:, 1] * MAX_Y)
    shield = torch.round(obs[:, 7] * INVINCIBLE_TICKS)
    difficulty = torch.round(obs[:, 8] * 20)
    en = obs[:, SHIP_VALUES:SHIP_VALUES + ENEMIES * ENEMY_VALUES].reshape(b, ENEMIES, ENEMY_VALUES)
    active = en[..., 0] > 0.5
    ex = torch.round(en[..., 1] * FIELD_W) + px[:, None]
    ey = torch.round(en[..., 2] * FIELD_H) + py[:, None]
    evx, evy = en[..., 3] * 10, en[..., 4] * 10  # hundredths of a pixel / 100
    bu = obs[:, SHIP_VALUES + ENEMIES * ENEMY_VALUES:].reshape(b, BULLETS, BULLET_VALUES)
    present = bu[..., 0] > 0.5
    bx = torch.round(bu[..., 1] * FIELD_W) + px[:, None] + 20
    by = torch.round(bu[..., 2] * FIELD_H) + py[:, None] + 10
    bvx, bvy = torch.round(bu[..., 3] * 16), torch.round(bu[..., 4] * 16)
    fresh = ((bvx == 0) & (bvy == 0)) | (bvx.abs() >= LARGEST_STEP) | (bvy.abs() >= LARGEST_STEP)
    # a bullet not seen moving yet: taken to come at the gun at the bullet speed
    ax, ay = px[:, None] + MUZZLE - bx, py[:, None] + 10 - by
    d = torch.hypot(ax, ay).clamp(min=1e-9)
    speed = (8.0 + 0.5 * difficulty)[:, None]
    bvx = torch.where(fresh, ax / d * speed, bvx)
    bvy = torch.where(fresh, ay / d * speed, bvy)
    return px, py, shield, active, ex, ey, evx, evy, present, bx, by, bvx, bvy


class Lookahead:
    """Computes the candidates' values for a batch of environments, keeping
    the enemy each one lines up between calls."""

    def __init__(self, n, frame_skip=2):
        self.target = torch.full((n,), -1, dtype=torch.long)
        self.frame_skip = frame_skip
        none = torch.zeros((n, ENEMIES), dtype=torch.float32)
        self.seen = (none > 0, none, none)  # the last call's enemies: active, x, y
        plans = torch.tensor(PLANS, dtype=torch.float32)
        t = torch.arange(1, HORIZON + 1, dtype=torch.float32)
        self.t = t
        steps = torch.minimum(t[None, :], plans[:, 3:4])  # (P, T) steps moved by frame t
        self.offset_x = plans[:, 0:1] * plans[:, 2:3] * steps  # (P, T)
        self.offset_y = plans[:, 1:2] * plans[:, 2:3] * steps

    def reset_where(self, mask):
        mask = torch.as_tensor(np.asarray(mask, dtype=bool))
        self.target[mask] = -1
        self.seen[0][mask] = False

    def __call__(self, obs):
        """(B, INPUTS) float32 from (B, 309) float32 numpy features."""
        obs = torch.from_numpy(np.ascontiguousarray(obs))
        px, py, shield, active, ex, ey, evx, evy, present, bx, by, bvx, bvy = _unpack(obs)
        b = len(px)
        rows = torch.arange(b)
        # motion as seen since the last call; the game's own velocity for
        # enemies that were not on the field then
        was_active, was_x, was_y = self.seen
        dx, dy = (ex - was_x) / self.frame_skip, (ey - was_y) / self.frame_skip
        moved = was_active & active & (dx.abs() < LARGEST_STEP) & (dy.abs() < LARGEST_STEP)
        evx, evy = torch.where(moved, dx, evx), torch.where(moved, dy, evy)
        self.seen = (active, ex, ey)

        # the enemy lined up: kept while usable, else the nearest to the gun's line
        usable = active & (ey > -20) & (ey < py[:, None] - 30) & (ex > -ENEMY_HALF_WIDTH) & \
            (ex < FIELD_W - ENEMY_HALF_WIDTH)
        kept = (self.target >= 0) & usable[rows, self.target.clamp(min=0)]
        cost = (ex + ENEMY_HALF_WIDTH - (px[:, None] + MUZZLE)).abs() + 0.3 * (py[:, None] - ey)
        cost = torch.where(usable, cost, torch.full_like(cost, float("inf")))
        nearest = torch.where(usable.any(1), cost.argmin(1), torch.full_like(self.target, -1))
        self.target = torch.where(kept, self.target, nearest)
        has = self.target >= 0
        k = self.target.clamp(min=0)
        lead = (py - ey[rows, k]) / PLAYER_BULLET_SPEED
        future = torch.trunc(ex[rows, k] + evx[rows, k] * lead)
        want_x = torch.where(has, (future + ENEMY_HALF_WIDTH - MUZZLE).clamp(0, MAX_X), px)
        low = (active & (ey > 300) & (ey < py[:, None])).any(1)
        want_y = torch.where(low, torch.full_like(py, LOW_HOME_Y), torch.full_like(py, HOME_Y))

        # the ship along each candidate: (B, P, T)
        sx = (px[:, None, None] + self.offset_x).clamp(0, MAX_X)
        sy = (py[:, None, None] + self.offset_y).clamp(0, MAX_Y)
        t = self.t
        weight = (HORIZON + 1 - t)  # (T,)
        exposed = (shield[:, None] - t[None, :]) <= 0  # (B, T)
        margin = MARGIN + MARGIN_GROWTH * t
        # bullets ahead: (B, T, N)
        fbx = bx[:, None, :] + bvx[:, None, :] * t[None, :, None]
        fby = by[:, None, :] + bvy[:, None, :] * t[None, :, None]
        rx = fbx[:, None] - sx[..., None]  # (B, P, T, N)
        ry = fby[:, None] - sy[..., None]
        m = margin[None, None, :, None]
        hit = (rx > BULLET_BOX[0] - m) & (rx <= BULLET_BOX[1] + m) & \
            (ry > BULLET_BOX[2] - m) & (ry <= BULLET_BOX[3] + m) & present[:, None, None, :]
        danger = (hit.sum(-1) * exposed[:, None, :]).float() @ weight  # (B, P)
        ux, uy = rx - 20, ry - 10
        dist = torch.hypot(ux, uy)
        near = (dist < CLOSE) & present[:, None, None, :]
        unease = (torch.where(near, CLOSE - dist, torch.zeros_like(dist)).sum(-1) / t).sum(-1)
        # enemies ahead
        fex = ex[:, None, :] + evx[:, None, :] * t[None, :, None]
        fey = ey[:, None, :] + evy[:, None, :] * t[None, :, None]
        cx = fex[:, None] - sx[..., None]
        cy = fey[:, None] - sy[..., None]
        touch = (cx >= CONTACT_BOX[0] - CONTACT_MARGIN) & (cx <= CONTACT_BOX[1] + CONTACT_MARGIN) & \
            (cy.abs() <= CONTACT_BOX[2] + CONTACT_MARGIN) & active[:, None, None, :]
        danger = danger + (touch.sum(-1) * exposed[:, None, :]).float() @ weight
        # where it ends
        end_x, end_y = sx[..., -1], sy[..., -1]
        edge = (20 - end_x).clamp(min=0) + (end_x - (MAX_X - 20)).clamp(min=0)
        off_target = (end_x - want_x[:, None]).abs()
        off_home = (end_y - want_y[:, None]).abs()

        plan = torch.stack([torch.log1p(danger), danger / 100, torch.log1p(unease),
                            unease / 50, off_target / 100, off_home / 100, edge / 20], -1)
        glob = torch.stack([has.float(), ((px - want_x).abs() <= 8).float() * has,
                            (want_x - px) / 100, (px - want_x).abs() / 100, low.float(),
                            torch.where(has, (py - ey[rows, k]) / 600, torch.zeros_like(py))], -1)
        return torch.cat([plan.reshape(b, -1), glob], 1).float().numpy()
