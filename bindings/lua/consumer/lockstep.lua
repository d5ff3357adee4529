-- SPDX-License-Identifier: MIT
-- SPDX-FileCopyrightText: the brumvik authors
--
-- Plays the lockstep harness's scripted games (web/tools/lockstep.c) through
-- the Lua binding and prints, per seed, the hash of what the host sees and the
-- hash of the saved world: the same lines as the C program.
-- Usage: luajit lockstep.lua [first_seed] [seeds] [ticks]
local ffi = require("ffi")
local bit = require("bit")
local brumvik = require("brumvik")

local SPAWN_EVERY, PLAYER_SPEED = 25, 5
local FNV_OFFSET, FNV_PRIME = 1469598103934665603ULL, 1099511628211ULL

local function fnv(h, pointer, size)
  local bytes = ffi.cast("const uint8_t *", pointer)
  for i = 0, size - 1 do h = bit.bxor(h, bytes[i]) * FNV_PRIME end
  return h
end

-- The script's own generator, apart from the library's (a uint32 LCG).
local function script_next(state)
  state[0] = state[0] * 1664525 + 1013904223
  return tonumber(bit.rshift(state[0], 8))
end

local function play(seed, ticks)
  local world = brumvik.World()
  local enemies = brumvik.new_enemies()
  local px, py, cooldown, score, lives = 380, 500, 0, 0, 1000000
  local render = brumvik.new_render_data()
  local script = ffi.new("uint32_t[1]", seed * 2654435761 % 2^32 + 1)
  local pair = ffi.new("int32_t[2]")
  local seen = FNV_OFFSET
  world:seed_random(seed)
  world:init_game_session()
  for t = 0, ticks - 1 do
    if t % SPAWN_EVERY == 0 then
      local pattern = script_next(script) % 17
      local ai = script_next(script) % 9
      local shot = script_next(script) % 8
      local x = 40 + script_next(script) % 720
      world:order_spawn_enemy(enemies, ai, pattern, x, -20, shot)
    end
    local keys = bit.bor(script_next(script) % 32, brumvik.KEY_FIRE)
    local weapon = math.floor(t / 300) % 3
    px, py, cooldown = world:move_player_and_shoot(keys, px, py, PLAYER_SPEED, cooldown, weapon)
    score, lives = world:update_game_objects(enemies, 1 + math.floor(t / 500) % 5, px, py, score,
                                             lives, weapon)
    world:get_render_data(render)
    seen = fnv(seen, enemies, ffi.sizeof(enemies))
    pair[0], pair[1] = score, lives
    seen = fnv(seen, pair, 8)
    seen = fnv(seen, render.eb_active, 512)
    seen = fnv(seen, render.eb_x, 512)
    seen = fnv(seen, render.eb_y, 512)
  end
  local save = world:save()
  world:close()
  return seen, fnv(FNV_OFFSET, save, #save)
end

local first = tonumber(arg[1] or 1)
local seeds = tonumber(arg[2] or 20)
local ticks = tonumber(arg[3] or 3000)
for seed = first, first + seeds - 1 do
  local seen, saved = play(seed, ticks)
  print(("%d %s %s"):format(seed, brumvik.hex(seen), brumvik.hex(saved)))
end
