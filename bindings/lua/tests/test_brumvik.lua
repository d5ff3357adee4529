-- SPDX-License-Identifier: MIT
-- SPDX-FileCopyrightText: the brumvik authors
--
-- The Lua binding against the library just built: luajit test_brumvik.lua
-- (BRUMVIK_LIBRARY names the library, LUA_PATH finds brumvik.lua).
local brumvik = require("brumvik")

local failures, count = 0, 0
local function test(name, body)
  count = count + 1
  local ok, err = pcall(body)
  if not ok then
    failures = failures + 1
    print(("FAIL %s: %s"):format(name, tostring(err)))
  end
end

local function expect_error(pattern, body, ...)
  local ok, err = pcall(body, ...)
  assert(not ok, "no error raised; expected " .. pattern)
  assert(tostring(err):find(pattern, 1, true), ("error %q lacks %q"):format(tostring(err), pattern))
end

-- A short scripted game; returns what the host holds at the end.
local function play(game, ticks)
  local enemies = brumvik.new_enemies()
  local px, py, cooldown, score, lives = 380, 500, 0, 0, 3
  game:seed_random(7)
  game:init_game_session()
  for t = 0, ticks - 1 do
    local wave, weapon = math.floor(t / 30), math.floor(t / 200) % 3
    if t % 30 == 0 then
      game:order_spawn_enemy(enemies, wave % 8, wave % 17, 40 + t % 700, -20, wave % 8)
    end
    px, py, cooldown = game:move_player_and_shoot(brumvik.KEY_FIRE + (t % 4 == 0 and 1 or 4), px,
                                                  py, 5, cooldown, weapon)
    score, lives = game:update_game_objects(enemies, 2, px, py, score, lives, weapon)
  end
  return { px, py, cooldown, score, lives, enemies[0].x, enemies[5].y,
           game:get_render_data().eb_x[3] }
end

test("a world plays the same game as the built-in one", function()
  local world = brumvik.World()
  local a, b = play(world, 600), play(brumvik.classic, 600)
  for i = 1, #a do assert(a[i] == b[i], ("value %d: %s vs %s"):format(i, a[i], b[i])) end
  assert(world:hash() == brumvik.classic:hash(), "the two hashes differ")
  assert(a[4] > 0, "nothing was destroyed: the game did not run")
end)

test("save, load and copy restore every value", function()
  local world = brumvik.World()
  play(world, 300)
  local save, hash = world:save(), world:hash()
  local twin = world:copy()
  assert(#save == tonumber(brumvik.library.BrumvikGetSaveSize()))
  world:init_game_session()
  assert(world:hash() ~= hash)
  world:load(save)
  assert(world:hash() == hash and twin:hash() == hash)
  assert(brumvik.diff_saves(save, twin:save()) == 0)
  local differing, first = brumvik.diff_saves(save, brumvik.World():save())
  assert(differing > 0 and first:find(":"), first)
end)

test("refused loads raise the library's text and leave the world alone", function()
  local world = brumvik.World()
  play(world, 120)
  local save, hash = world:save(), world:hash()
  local cases = {
    { "", "buffer" },
    { ("x"):rep(#save), "magic" },
    { save:sub(1, 40) .. string.char((save:byte(41) + 1) % 256) .. save:sub(42), "checksum" },
  }
  for _, case in ipairs(cases) do
    local ok, err = pcall(world.load, world, case[1])
    assert(not ok and err:find("status %d+%)"), tostring(err))
    assert(world:hash() == hash, "a refused load changed the world")
  end
  expect_error("a save is a string", world.load, world, 42)
end)

test("tick events report what the tick did", function()
  local world = brumvik.World()
  local enemies = brumvik.new_enemies()
  world:init_game_session()
  world:order_spawn_enemy(enemies, 0, 0, 380, 440, 0)
  local events = world:get_tick_events()
  assert(events.gone_count == 0 and events.ship_hit == brumvik.SHIP_UNHURT)
  local score, lives = world:update_game_objects(enemies, 0, 380, 440, 0, 3, 0)
  world:get_tick_events(events)
  assert(lives == 2 and events.ship_hit == brumvik.SHIP_HIT_BY_ENEMY, "the rammer missed")
  assert(events.gone_count == 1 and events.gone[0].cause == brumvik.GONE_RAMMED)
end)

test("misuse raises errors before the library sees it", function()
  local world = brumvik.World()
  local enemies = brumvik.new_enemies(4)
  expect_error("px must be a whole number", world.move_player_and_shoot, world, 0, 2^31, 0, 5, 0, 0)
  expect_error("keys must be a whole number", world.move_player_and_shoot, world, 0.5, 0, 0, 5, 0, 0)
  expect_error("n_enemies 5 exceeds", world.order_spawn_enemy, world, enemies, 0, 0, 0, 0, 0, 5)
  expect_error("an Enemy array", world.update_game_objects, world, {}, 0, 0, 0, 0, 3, 0)
  expect_error("seed must be", world.seed_random, world, -1)
  world:seed_random(18446744073709551615ULL)
  world:close()
  world:close()
  assert(world:is_closed())
  expect_error("this world is closed", world.save, world)
  expect_error("this world is closed", world.init_game_session, world)
end)

test("spawning by field name places what the classic call places", function()
  for _, game in ipairs({ brumvik.World(), brumvik.classic }) do
    local by_name, by_order = brumvik.new_enemies(3), brumvik.new_enemies(3)
    by_name[0].active = 1
    by_order[0].active = 1
    game:init_game_session()
    assert(game:spawn_enemy(by_name, { x = 400, y = -30, move_pattern = 3, ai_type = 5,
                                       shot_pattern = 1 }) == 1)
    game:order_spawn_enemy(by_order, 5, 3, 400, -30, 1)
    for i = 0, 2 do
      for _, f in ipairs({ "active", "x", "y", "move_pattern", "vx", "vy", "shot_timer",
                           "ai_type", "shot_pattern" }) do
        assert(by_name[i][f] == by_order[i][f], ("slot %d %s differs"):format(i, f))
      end
    end
    assert(game:spawn_enemy(by_name, {}) == 2 and by_name[2].move_pattern == 0)
    assert(game:spawn_enemy(by_name, { x = 1 }) == nil, "a full array took an enemy")
    expect_error("no field speed", game.spawn_enemy, game, by_name, { speed = 3 })
  end
end)

test("the built-in world saves, loads and reports its ticks as a world does", function()
  local world = brumvik.World()
  play(brumvik.classic, 240)
  local save = brumvik.classic:save()
  world:load(save)
  assert(world:hash() == brumvik.classic:hash())
  brumvik.classic:init_game_session()
  brumvik.classic:load(world:save())
  assert(world:hash() == brumvik.classic:hash())
  assert(brumvik.classic:get_tick_events().ship_hit_by >= -1)
  local ok, err = pcall(brumvik.classic.load, brumvik.classic, "")
  assert(not ok and err:find("status"), tostring(err))
end)

test("the loaded library is this module's version", function()
  assert(brumvik.version_string() == brumvik.VERSION, brumvik.version_string())
  local major, minor, patch = brumvik.VERSION:match("^(%d+)%.(%d+)%.(%d+)$")
  assert(brumvik.version() == major * 10000 + minor * 100 + patch)
end)

test("the plain code can be chosen and left", function()
  local paths = brumvik.code_paths()
  brumvik.keep_plain_code(true)
  assert(brumvik.code_paths() == 0)
  brumvik.keep_plain_code(false)
  assert(brumvik.code_paths() == paths)
end)

test("constants come from the header", function()
  assert(brumvik.MAX_ENEMIES == 24 and brumvik.MAX_BULLETS == 128)
  assert(brumvik.KEY_FIRE == 16 and brumvik.WEAPON_TWIN == 2 and brumvik.ERROR_BAD_VALUE == 7)
  assert(brumvik.describe_status(brumvik.OK) ~= "")
end)

print(("%d of %d Lua binding tests passed"):format(count - failures, count))
os.exit(failures == 0 and 0 or 1)
