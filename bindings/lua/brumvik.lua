-- SPDX-License-Identifier: MIT
-- SPDX-FileCopyrightText: the brumvik authors
--
-- LuaJIT binding of libbrumvik, the game logic of a 2D shoot-'em-up, over the
-- FFI: no glue code, the header's own declarations.
--
--   local brumvik = require("brumvik")
--   local world = brumvik.World()             -- freed by the collector, or world:close()
--   local enemies = brumvik.new_enemies()     -- 24 free Enemy slots, indexed from 0
--   local px, py, cooldown, score, lives = 380, 500, 0, 0, 3
--   world:seed_random(42)
--   world:init_game_session()
--   world:order_spawn_enemy(enemies, brumvik.AI_NONE, 3, 400, -30, 1)
--   px, py, cooldown = world:move_player_and_shoot(brumvik.KEY_FIRE, px, py, 5, cooldown,
--                                                  brumvik.WEAPON_SPREAD)
--   score, lives = world:update_game_objects(enemies, 0, px, py, score, lives,
--                                            brumvik.WEAPON_SPREAD)
--   local render = world:get_render_data()    -- pass it back in to reuse it
--
-- The host owns the enemy array, the ship's position, the cooldown, score and
-- lives: the calls take them and return their new values. brumvik.classic is
-- the library's built-in world, the one the five classic C calls act on.
-- Misuse (a closed world, a number that is not an int32, a save the library
-- refuses) raises a Lua error whose message is the library's own text.
--
-- The library is $BRUMVIK_LIBRARY if set, else libbrumvik.so.1 as installed.
local ffi = require("ffi")

-- BEGIN declarations generated from brumvik.h by generate.py: do not edit
ffi.cdef[[
int32_t BrumvikVersion(void);
const char *BrumvikVersionString(void);
typedef struct Enemy {
  int32_t active;
  int32_t x;
  int32_t y;
  int32_t move_pattern;
  int32_t vx;
  int32_t vy;
  int32_t shot_timer;
  int32_t ai_type;
  int32_t shot_pattern;
} Enemy;
void InitGameSession(void);
void OrderSpawnEnemy(Enemy *enemies, int32_t n_enemies, int32_t ai_type, int32_t move_pattern, int32_t x, int32_t y, int32_t shot_pattern);
void MovePlayerAndShoot(int32_t keys, int32_t *px, int32_t *py, int32_t speed, int32_t *cooldown, int32_t shot_type);
void UpdateGameObjects(Enemy *enemies, int32_t n_enemies, int32_t difficulty, int32_t px, int32_t py, int32_t *score, int32_t *lives, int32_t shot_type);
void GetRenderData(int32_t *invincible, int32_t *pb_kind, int32_t *pb_x, int32_t *pb_y, int32_t *eb_active, int32_t *eb_x, int32_t *eb_y);
void SeedRandom(uint64_t seed);
typedef struct BrumvikWorld BrumvikWorld;
BrumvikWorld *BrumvikCreateWorld(void);
void BrumvikDestroyWorld(BrumvikWorld *world);
size_t BrumvikGetWorldSize(void);
size_t BrumvikGetWorldAlignment(void);
BrumvikWorld *BrumvikInitWorld(void *memory, size_t size);
void BrumvikInitGameSession(BrumvikWorld *world);
void BrumvikOrderSpawnEnemy(BrumvikWorld *world, Enemy *enemies, int32_t n_enemies, int32_t ai_type, int32_t move_pattern, int32_t x, int32_t y, int32_t shot_pattern);
void BrumvikMovePlayerAndShoot(BrumvikWorld *world, int32_t keys, int32_t *px, int32_t *py, int32_t speed, int32_t *cooldown, int32_t shot_type);
void BrumvikUpdateGameObjects(BrumvikWorld *world, Enemy *enemies, int32_t n_enemies, int32_t difficulty, int32_t px, int32_t py, int32_t *score, int32_t *lives, int32_t shot_type);
void BrumvikGetRenderData(const BrumvikWorld *world, int32_t *invincible, int32_t *pb_kind, int32_t *pb_x, int32_t *pb_y, int32_t *eb_active, int32_t *eb_x, int32_t *eb_y);
void BrumvikSeedRandom(BrumvikWorld *world, uint64_t seed);
typedef struct BrumvikEnemySpec {
  int32_t x, y;
  int32_t move_pattern;
  int32_t ai_type;
  int32_t shot_pattern;
} BrumvikEnemySpec;
int32_t BrumvikSpawnEnemy(BrumvikWorld *world, Enemy *enemies, int32_t n_enemies, const BrumvikEnemySpec *spec);
typedef struct BrumvikEnemyGone {
  int32_t slot;
  int32_t cause;
  int32_t bullet;
  int32_t x, y;
} BrumvikEnemyGone;
typedef struct BrumvikTickEvents {
  int32_t gone_count;
  BrumvikEnemyGone gone[24];
  int32_t ship_hit;
  int32_t ship_hit_by;
  int32_t ship_hit_x, ship_hit_y;
  int32_t enemy_bullets_fired;
  int32_t enemy_bullets_cleared;
  int32_t invincible_set;
} BrumvikTickEvents;
void BrumvikGetTickEvents(const BrumvikWorld *world, BrumvikTickEvents *events);
int32_t BrumvikClearEnemyBullets(BrumvikWorld *world, int32_t x, int32_t y, int32_t radius);
void BrumvikSetInvincible(BrumvikWorld *world, int32_t ticks);
size_t BrumvikGetSaveSize(void);
int32_t BrumvikSaveWorld(const BrumvikWorld *world, void *buffer, size_t size);
int32_t BrumvikLoadWorld(BrumvikWorld *world, const void *buffer, size_t size);
const char *BrumvikDescribeStatus(int32_t status);
int32_t BrumvikDiffSaves(const void *a, size_t a_size, const void *b, size_t b_size, char *text, size_t text_size, int32_t *differing);
uint64_t BrumvikHashWorld(const BrumvikWorld *world);
uint64_t BrumvikHashClassicWorld(void);
int32_t BrumvikSpawnClassicEnemy(Enemy *enemies, int32_t n_enemies, const BrumvikEnemySpec *spec);
void BrumvikGetClassicTickEvents(BrumvikTickEvents *events);
int32_t BrumvikSaveClassicWorld(void *buffer, size_t size);
int32_t BrumvikLoadClassicWorld(const void *buffer, size_t size);
int32_t BrumvikGetCodePaths(void);
void BrumvikKeepPlainCode(int32_t plain);
]]

local constants = {
  FIELD_WIDTH = 800,
  FIELD_HEIGHT = 600,
  PLAYER_MAX_X = 760,
  PLAYER_MAX_Y = 570,
  MAX_BULLETS = 128,
  MAX_ENEMIES = 24,
  INVINCIBLE_TICKS = 60,
  MAX_INVINCIBLE_TICKS = 3600,
  SCORE_PER_ENEMY = 100,
  KEY_LEFT = 1,
  KEY_UP = 2,
  KEY_RIGHT = 4,
  KEY_DOWN = 8,
  KEY_FIRE = 16,
  KEY_MASK = 31,
  WEAPON_SPREAD = 0,
  WEAPON_WEAVE = 1,
  WEAPON_TWIN = 2,
  WEAPON_COUNT = 3,
  BULLET_FREE = 0,
  BULLET_PLAIN = 1,
  BULLET_WEAVE_LEFT = 2,
  BULLET_WEAVE_RIGHT = 3,
  SHIP_HIT_X = 6,
  SHIP_HIT_Y = 3,
  SHIP_HIT_WIDTH = 29,
  SHIP_HIT_HEIGHT = 15,
  ENEMY_HIT_X = -7,
  ENEMY_HIT_Y = 1,
  ENEMY_HIT_WIDTH = 45,
  ENEMY_HIT_HEIGHT = 19,
  MOVE_PATTERN_COUNT = 17,
  AI_NONE = 0,
  AI_PROFILE_COUNT = 7,
  SHOT_PATTERN_COUNT = 8,
  DIFFICULTY_NO_TUNNELLING = 13,
  GONE_DESTROYED = 1,
  GONE_RAMMED = 2,
  GONE_ESCAPED = 3,
  SHIP_UNHURT = 0,
  SHIP_HIT_BY_BULLET = 1,
  SHIP_HIT_BY_ENEMY = 2,
  SAVE_FORMAT_VERSION = 1,
  OK = 0,
  ERROR_NULL_ARGUMENT = 1,
  ERROR_BUFFER_TOO_SMALL = 2,
  ERROR_NOT_A_SAVE = 3,
  ERROR_VERSION = 4,
  ERROR_TRUNCATED = 5,
  ERROR_CORRUPT = 6,
  ERROR_BAD_VALUE = 7,
  CODE_AVX2 = 1,
  CODE_CRC_FOLD_16 = 2,
  CODE_CRC_FOLD_32 = 4,
  CODE_CRC_FOLD_64 = 8,
}
-- END declarations

ffi.cdef[[
typedef struct brumvik_render_data {
  int32_t invincible;
  int32_t pb_kind[128], pb_x[128], pb_y[128];
  int32_t eb_active[128], eb_x[128], eb_y[128];
} brumvik_render_data;
]]

local function load_library()
  local path = os.getenv("BRUMVIK_LIBRARY")
  if path and path ~= "" then return ffi.load(path) end
  local ok, lib = pcall(ffi.load, "libbrumvik.so.1")
  if ok then return lib end
  return ffi.load("brumvik")
end

local C = load_library()
local M = { VERSION = "1.1.0", library = C }
for name, value in pairs(constants) do M[name] = value end

local Enemy = ffi.typeof("Enemy")
local EnemyArray = ffi.typeof("Enemy[?]")
local RenderData = ffi.typeof("brumvik_render_data")
local TickEvents = ffi.typeof("BrumvikTickEvents")
local Int32s = ffi.typeof("int32_t[?]")
local ENEMY_SIZE = ffi.sizeof(Enemy)

local function int32(name, value)
  if type(value) ~= "number" or value ~= math.floor(value) or value < -2147483648
      or value > 2147483647 then
    error(("brumvik: %s must be a whole number from -2^31 to 2^31 - 1, not %s")
          :format(name, tostring(value)), 3)
  end
  return value
end

local function uint64(name, value)
  if type(value) == "cdata" and ffi.istype("uint64_t", value) then return value end
  if type(value) ~= "number" or value ~= math.floor(value) or value < 0 or value >= 2^53 then
    error(("brumvik: %s must be a whole number from 0 to 2^53 - 1, or a uint64_t " ..
           "(e.g. 18446744073709551615ULL), not %s"):format(name, tostring(value)), 3)
  end
  return ffi.new("uint64_t", value)
end

-- How many records the host's array holds; an explicit count may not exceed it.
local function enemy_count(enemies, n_enemies)
  if not ffi.istype(EnemyArray, enemies) and not ffi.istype("Enemy *", enemies) then
    error("brumvik: enemies must be an Enemy array (brumvik.new_enemies)", 3)
  end
  local length = ffi.sizeof(enemies)
  length = length and length / ENEMY_SIZE
  if n_enemies == nil then
    if not length then error("brumvik: pass n_enemies with an Enemy pointer", 3) end
    return length
  end
  int32("n_enemies", n_enemies)
  if length and n_enemies > length then
    error(("brumvik: n_enemies %d exceeds the array's %d records"):format(n_enemies, length), 3)
  end
  return n_enemies
end

function M.describe_status(status)
  return ffi.string(C.BrumvikDescribeStatus(int32("status", status)))
end

local function check(status)
  if status ~= 0 then
    error(("brumvik: %s (status %d)"):format(M.describe_status(status), status), 3)
  end
end

-- A zeroed array of n (default 24) enemy records, indexed from 0.
function M.new_enemies(n)
  return EnemyArray(n and int32("n", n) or constants.MAX_ENEMIES)
end

function M.new_render_data() return RenderData() end
function M.new_tick_events() return TickEvents() end

-- One game's calls, over a table of the C functions that act on its world.
local Game = {}
Game.__index = Game

-- Scratch cells for the values the C calls update through pointers.
local cells = Int32s(5)

function Game:init_game_session() self._c.init(self:_world()) end

-- Note ai_type before move_pattern, as in the C call.
function Game:order_spawn_enemy(enemies, ai_type, move_pattern, x, y, shot_pattern, n_enemies)
  local n = enemy_count(enemies, n_enemies)
  self._c.spawn(self:_world(), enemies, n, int32("ai_type", ai_type),
                int32("move_pattern", move_pattern), int32("x", x), int32("y", y),
                int32("shot_pattern", shot_pattern))
end

-- Returns the ship's new x, y and cooldown.
function Game:move_player_and_shoot(keys, px, py, speed, cooldown, shot_type)
  cells[0], cells[1], cells[2] = int32("px", px), int32("py", py), int32("cooldown", cooldown)
  self._c.move(self:_world(), int32("keys", keys), cells, cells + 1, int32("speed", speed),
               cells + 2, int32("shot_type", shot_type))
  return cells[0], cells[1], cells[2]
end

-- One tick of the world; returns the new score and lives.
function Game:update_game_objects(enemies, difficulty, px, py, score, lives, shot_type, n_enemies)
  local n = enemy_count(enemies, n_enemies)
  cells[3], cells[4] = int32("score", score), int32("lives", lives)
  self._c.update(self:_world(), enemies, n, int32("difficulty", difficulty), int32("px", px),
                 int32("py", py), cells + 3, cells + 4, int32("shot_type", shot_type))
  return cells[3], cells[4]
end

-- Fills render (a new one if nil) and returns it: invincible, pb_kind/pb_x/pb_y
-- and eb_active/eb_x/eb_y, 128 entries each, indexed from 0.
function Game:get_render_data(render)
  render = render or RenderData()
  if not ffi.istype(RenderData, render) then
    error("brumvik: render must come from brumvik.new_render_data", 2)
  end
  self._c.render(self:_world(), ffi.cast("int32_t *", render), render.pb_kind, render.pb_x,
                 render.pb_y, render.eb_active, render.eb_x, render.eb_y)
  return render
end

function Game:seed_random(seed) self._c.seed(self:_world(), uint64("seed", seed)) end

local EnemySpec = ffi.typeof("BrumvikEnemySpec")
local SPEC_FIELDS = { "x", "y", "move_pattern", "ai_type", "shot_pattern" }

-- Spawns an enemy given by field name, every field 0 unless named:
-- spawn_enemy(enemies, { x = 400, y = -30, move_pattern = 3, shot_pattern = 1 }).
-- Returns the slot it took (from 0), or nil when every slot is taken.
function Game:spawn_enemy(enemies, fields, n_enemies)
  local n = enemy_count(enemies, n_enemies)
  if type(fields) ~= "table" then error("brumvik: spawn_enemy takes a table of fields", 2) end
  local spec = EnemySpec()
  for _, name in ipairs(SPEC_FIELDS) do
    if fields[name] ~= nil then spec[name] = int32(name, fields[name]) end
  end
  for name in pairs(fields) do
    if not ({ x = 1, y = 1, move_pattern = 1, ai_type = 1, shot_pattern = 1 })[name] then
      error(("brumvik: an enemy has no field %s"):format(tostring(name)), 2)
    end
  end
  local slot = self._c.spawn_spec(self:_world(), enemies, n, spec)
  if slot < 0 then return nil end
  return slot
end

-- What the last update_game_objects did (a BrumvikTickEvents; pass one to reuse).
function Game:get_tick_events(events)
  events = events or TickEvents()
  self._c.events(self:_world(), events)
  return events
end

-- The world's complete state as a string of BrumvikGetSaveSize() bytes.
function Game:save()
  local size = C.BrumvikGetSaveSize()
  local buffer = ffi.new("uint8_t[?]", size)
  check(self._c.save(self:_world(), buffer, size))
  return ffi.string(buffer, size)
end

-- Restores a save (of either kind of world); on an error the world is left as it was.
function Game:load(data)
  if type(data) ~= "string" then error("brumvik: a save is a string of bytes", 2) end
  check(self._c.load(self:_world(), data, #data))
end

-- A uint64_t cdata: brumvik.hex(h) or string.format("%016x", h) prints it.
function Game:hash() return self._c.hash(self:_world()) end

-- The C functions of the built-in world take no world: drop the argument.
local classic_calls = {
  init = function() C.InitGameSession() end,
  spawn = function(_, ...) C.OrderSpawnEnemy(...) end,
  spawn_spec = function(_, ...) return C.BrumvikSpawnClassicEnemy(...) end,
  move = function(_, ...) C.MovePlayerAndShoot(...) end,
  update = function(_, ...) C.UpdateGameObjects(...) end,
  render = function(_, ...) C.GetRenderData(...) end,
  seed = function(_, seed) C.SeedRandom(seed) end,
  events = function(_, events) C.BrumvikGetClassicTickEvents(events) end,
  save = function(_, ...) return C.BrumvikSaveClassicWorld(...) end,
  load = function(_, ...) return C.BrumvikLoadClassicWorld(...) end,
  hash = function() return C.BrumvikHashClassicWorld() end,
}
local world_calls = {
  init = C.BrumvikInitGameSession,
  spawn = C.BrumvikOrderSpawnEnemy,
  spawn_spec = C.BrumvikSpawnEnemy,
  move = C.BrumvikMovePlayerAndShoot,
  update = C.BrumvikUpdateGameObjects,
  render = C.BrumvikGetRenderData,
  seed = C.BrumvikSeedRandom,
  events = C.BrumvikGetTickEvents,
  save = C.BrumvikSaveWorld,
  load = C.BrumvikLoadWorld,
  hash = C.BrumvikHashWorld,
}

-- The built-in world.
local Classic = setmetatable({}, { __index = Game })
Classic.__index = Classic
function Classic:_world() return nil end
M.classic = setmetatable({ _c = classic_calls }, Classic)

-- An independent game with a world of its own.
local World = setmetatable({}, { __index = Game })
World.__index = World
World.__name = "brumvik.World"

local function destroy(handle) C.BrumvikDestroyWorld(handle) end

function M.World()
  local handle = C.BrumvikCreateWorld()
  if handle == nil then error("brumvik: out of memory for a new world", 2) end
  return setmetatable({ _c = world_calls, _handle = ffi.gc(handle, destroy) }, World)
end

function World:_world()
  local handle = self._handle
  if handle == nil then error("brumvik: this world is closed", 3) end
  return handle
end

-- Frees the world now; every later call on it raises an error.
function World:close()
  local handle = self._handle
  if handle ~= nil then
    self._handle = nil
    C.BrumvikDestroyWorld(ffi.gc(handle, nil))
  end
end

function World:is_closed() return self._handle == nil end

-- A new world holding this one's state.
function World:copy()
  local twin = M.World()
  twin:load(self:save())
  return twin
end

-- Compares two saves value by value: the number that differ and the first
-- ("enemy bullet 17 vx: 3.0999999999999996 vs 3.1").
function M.diff_saves(a, b)
  if type(a) ~= "string" or type(b) ~= "string" then
    error("brumvik: diff_saves takes two saves as strings", 2)
  end
  local text = ffi.new("char[256]")
  local differing = Int32s(1)
  check(C.BrumvikDiffSaves(a, #a, b, #b, text, 256, differing))
  return differing[0], ffi.string(text)
end

-- The loaded library's version as one number, MAJOR * 10000 + MINOR * 100 +
-- PATCH (1.1.0 is 10100), and as text.
function M.version() return C.BrumvikVersion() end
function M.version_string() return ffi.string(C.BrumvikVersionString()) end

-- The CODE_* bits of the code the library runs now (0: the plain code).
function M.code_paths() return C.BrumvikGetCodePaths() end

-- true: the plain code from now on (the same bits); false: the best again.
function M.keep_plain_code(plain) C.BrumvikKeepPlainCode(plain and 1 or 0) end

-- A hex string of a hash, sixteen digits.
function M.hex(hash) return ("%016x"):format(hash) end

return M
