-- SPDX-License-Identifier: MIT
-- SPDX-FileCopyrightText: the brumvik authors
--
-- A small shoot-'em-up on brumvik's Lua binding: LÖVE draws, plays sound and
-- reads the keys; the library moves everything and says what each tick did.
--
--   love examples/love                 play (arrows/WASD, Space fires, Shift slow,
--                                      1/2/3 weapons, P pause, R restart, Esc quit)
--   love examples/love --demo 600      let the autopilot play 600 ticks, save a
--                                      screenshot (shot.png in the save folder), quit
--
-- The module is found as installed, or through LUA_PATH; the library through
-- BRUMVIK_LIBRARY or as libbrumvik.so.1.
local brumvik = require("brumvik")
local waves = require("waves")
local sounds = require("sounds")

local FIELD_W, FIELD_H = brumvik.FIELD_WIDTH, brumvik.FIELD_HEIGHT
local TICK = 1 / 60
local SPEED, SLOW_SPEED = 6, 3
local LIVES, MAX_DIFFICULTY = 3, 13 -- past 13 the fastest bullets can step over the ship

local world = brumvik.World()
local enemies = brumvik.new_enemies()
local render = brumvik.new_render_data()
local events = brumvik.new_tick_events()
local game, demo, sparks, stars = {}, nil, {}, {}
local accumulator = 0

local function new_game()
  world:init_game_session()
  world:seed_random(demo and 1 or os.time()) -- the demo plays the same game every run
  for i = 0, brumvik.MAX_ENEMIES - 1 do enemies[i].active = 0 end
  game = { px = 380, py = 520, cooldown = 0, score = 0, lives = LIVES, weapon = 0,
           difficulty = 0, tick = 0, wave = 1, wave_tick = 0, round = 0, paused = false,
           flash = 0 }
  sparks = {}
end

-- The wave script: spawns what is due this tick, moves to the next wave when
-- this one is over.
local function field_is_clear()
  for i = 0, brumvik.MAX_ENEMIES - 1 do
    if enemies[i].active ~= 0 then return false end
  end
  return true
end

local function run_waves()
  local wave, t, all_spawned = waves[game.wave], game.wave_tick, true
  for _, group in ipairs(wave) do
    local start, count, every = group.at or 0, group.count or 1, group.every or 0
    for k = 0, count - 1 do
      local due = start + k * every
      if due == t then
        world:order_spawn_enemy(enemies, group.ai, group.move, group.x + k * (group.dx or 0),
                                group.y, group.shot)
      end
      if due > t then all_spawned = false end
    end
  end
  game.wave_tick = t + 1
  if (all_spawned and field_is_clear()) or t >= wave.limit then
    game.wave, game.wave_tick = game.wave + 1, 0
    if game.wave > #waves then
      game.wave, game.round = 1, game.round + 1
      game.difficulty = math.min(game.difficulty + 1, MAX_DIFFICULTY)
    end
  end
end

local function burst(x, y, colour, count, speed)
  for _ = 1, count do
    local angle, v = love.math.random() * 2 * math.pi, speed * (0.3 + love.math.random())
    sparks[#sparks + 1] = { x = x, y = y, vx = math.cos(angle) * v, vy = math.sin(angle) * v,
                            life = 30, colour = colour }
  end
end

local function enemy_colour(pattern)
  local hue = 0.58 + 0.3 * pattern / brumvik.MOVE_PATTERN_COUNT
  local r, g, b = math.abs(hue * 6 - 3) - 1, 2 - math.abs(hue * 6 - 2), 2 - math.abs(hue * 6 - 4)
  local clamp = function(v) return 0.35 + 0.65 * math.max(0, math.min(1, v)) end
  return { clamp(r), clamp(g), clamp(b) }
end

-- What the tick did, heard and seen.
local function react()
  world:get_tick_events(events)
  for i = 0, events.gone_count - 1 do
    local gone = events.gone[i]
    if gone.cause == brumvik.GONE_DESTROYED then
      burst(gone.x, gone.y, { 1, 0.85, 0.4 }, 18, 3)
      sounds.play("explosion")
    end
  end
  if events.ship_hit ~= brumvik.SHIP_UNHURT then
    burst(game.px + 20, game.py + 10, { 1, 0.3, 0.3 }, 30, 4)
    game.flash = 20
    sounds.play("hit")
  end
end

-- The autopilot of --demo: under the nearest enemy, away from close bullets.
local function autopilot()
  local keys, target = brumvik.KEY_FIRE, nil
  for i = 0, brumvik.MAX_ENEMIES - 1 do
    local e = enemies[i]
    if e.active ~= 0 and e.y > -20 and (not target or e.y > target.y) then target = e end
  end
  if target then
    if target.x < game.px - 4 then keys = keys + brumvik.KEY_LEFT end
    if target.x > game.px + 4 then keys = keys + brumvik.KEY_RIGHT end
  end
  for i = 0, brumvik.MAX_BULLETS - 1 do
    if render.eb_active[i] ~= 0 and math.abs(render.eb_x[i] - game.px - 20) < 30
        and render.eb_y[i] > game.py - 80 and render.eb_y[i] < game.py then
      keys = keys - (keys % 32 - keys % 16) + brumvik.KEY_FIRE -- keep fire only
      keys = keys + (render.eb_x[i] > game.px + 20 and brumvik.KEY_LEFT or brumvik.KEY_RIGHT)
      break
    end
  end
  return keys
end

local function held_keys()
  local down = love.keyboard.isDown
  local keys = 0
  if down("left", "a") then keys = keys + brumvik.KEY_LEFT end
  if down("up", "w") then keys = keys + brumvik.KEY_UP end
  if down("right", "d") then keys = keys + brumvik.KEY_RIGHT end
  if down("down", "s") then keys = keys + brumvik.KEY_DOWN end
  if down("space", "z", "j") then keys = keys + brumvik.KEY_FIRE end
  return keys
end

-- One tick: the player, the world, the script, then what it all did.
local function step()
  local keys = demo and autopilot() or held_keys()
  local speed = (not demo and love.keyboard.isDown("lshift", "rshift")) and SLOW_SPEED or SPEED
  local before = game.cooldown
  game.px, game.py, game.cooldown = world:move_player_and_shoot(keys, game.px, game.py, speed,
                                                                game.cooldown, game.weapon)
  if game.cooldown > before then sounds.play("shot") end
  game.score, game.lives = world:update_game_objects(enemies, game.difficulty, game.px, game.py,
                                                     game.score, game.lives, game.weapon)
  run_waves()
  react()
  world:get_render_data(render)
  game.tick = game.tick + 1
  for i = #sparks, 1, -1 do
    local s = sparks[i]
    s.x, s.y, s.life = s.x + s.vx, s.y + s.vy, s.life - 1
    if s.life <= 0 then table.remove(sparks, i) end
  end
  if game.flash > 0 then game.flash = game.flash - 1 end
end

function love.load(args)
  for i, a in ipairs(args) do
    if a == "--demo" then demo = { ticks = tonumber(args[i + 1]) or 600 } end
  end
  love.graphics.setDefaultFilter("nearest", "nearest")
  sounds.load()
  for i = 1, 90 do
    stars[i] = { x = love.math.random(0, FIELD_W), y = love.math.random(0, FIELD_H),
                 speed = 0.3 + love.math.random() * 1.2 }
  end
  new_game()
end

function love.update(dt)
  if demo then -- one tick a frame: the same picture every run
    step()
    if game.tick == demo.ticks then
      love.graphics.captureScreenshot(function(image)
        image:encode("png", "shot.png")
        print(("demo: %d ticks, score %d, lives %d, wave %s; screenshot %s/shot.png")
              :format(game.tick, game.score, game.lives, waves[game.wave].name,
                      love.filesystem.getSaveDirectory()))
        love.event.quit(0)
      end)
    end
    return
  end
  if game.paused or game.lives <= 0 then return end
  accumulator = math.min(accumulator + dt, 0.25)
  while accumulator >= TICK do
    step()
    accumulator = accumulator - TICK
  end
end

local function draw_ship()
  local x, y = game.px, game.py
  local blink = game.flash > 0 or (render.invincible > 0 and math.floor(game.tick / 4) % 2 == 0)
  love.graphics.setColor(blink and { 1, 1, 1 } or { 0.35, 0.95, 0.45 })
  love.graphics.polygon("fill", x + 20, y, x + 38, y + 26, x + 20, y + 19, x + 2, y + 26)
  love.graphics.setColor(0.2, 0.45, 1)
  love.graphics.rectangle("fill", x + 17, y + 8, 6, 6)
end

local function draw_field()
  love.graphics.setColor(0.02, 0.03, 0.08)
  love.graphics.rectangle("fill", 0, 0, FIELD_W, FIELD_H)
  for _, s in ipairs(stars) do
    local y = (s.y + game.tick * s.speed) % FIELD_H
    love.graphics.setColor(0.5, 0.5, 0.7, s.speed / 1.5)
    love.graphics.points(s.x, y)
  end
  for i = 0, brumvik.MAX_ENEMIES - 1 do
    local e = enemies[i]
    if e.active ~= 0 then
      love.graphics.setColor(enemy_colour(e.move_pattern))
      love.graphics.polygon("fill", e.x, e.y, e.x + 30, e.y, e.x + 24, e.y + 19, e.x + 6, e.y + 19)
      love.graphics.setColor(0.05, 0.05, 0.1)
      love.graphics.rectangle("fill", e.x + 11, e.y + 6, 8, 5)
    end
  end
  for i = 0, brumvik.MAX_BULLETS - 1 do
    local kind = render.pb_kind[i]
    if kind ~= brumvik.BULLET_FREE then
      love.graphics.setColor(kind == brumvik.BULLET_PLAIN and { 1, 0.95, 0.3 } or { 0.3, 1, 1 })
      love.graphics.rectangle("fill", render.pb_x[i] - 1, render.pb_y[i] - 6, 3, 8)
    end
  end
  for _, s in ipairs(sparks) do
    love.graphics.setColor(s.colour[1], s.colour[2], s.colour[3], s.life / 30)
    love.graphics.rectangle("fill", s.x - 1, s.y - 1, 3, 3)
  end
  if game.lives > 0 then draw_ship() end
  for i = 0, brumvik.MAX_BULLETS - 1 do
    if render.eb_active[i] ~= 0 then
      love.graphics.setColor(1, 0.25, 0.3)
      love.graphics.circle("fill", render.eb_x[i], render.eb_y[i], 4)
      love.graphics.setColor(1, 0.85, 0.85)
      love.graphics.circle("fill", render.eb_x[i], render.eb_y[i], 1.5)
    end
  end
end

local WEAPONS = { [0] = "spread", "weave", "twin" }

function love.draw()
  draw_field()
  love.graphics.setColor(0.08, 0.08, 0.12)
  love.graphics.rectangle("fill", 0, FIELD_H, FIELD_W, 40)
  love.graphics.setColor(0.9, 0.9, 0.95)
  love.graphics.print(("SCORE %07d   LIVES %d   WAVE %s   WEAPON %s   DIFFICULTY %d")
    :format(game.score, math.max(game.lives, 0), waves[game.wave].name, WEAPONS[game.weapon],
            game.difficulty), 12, FIELD_H + 13)
  local message = game.lives <= 0 and "GAME OVER - press R to play again"
                  or game.paused and "PAUSED - press P"
  if message then
    love.graphics.printf(message, 0, FIELD_H / 2 - 8, FIELD_W, "center")
  end
end

function love.keypressed(key)
  if key == "escape" then love.event.quit() end
  if key == "r" then new_game() end
  if key == "p" then game.paused = not game.paused end
  local weapon = ({ ["1"] = 0, ["2"] = 1, ["3"] = 2 })[key]
  if weapon then game.weapon = weapon end
end

function love.quit()
  world:close()
end
