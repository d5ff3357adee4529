"""The constants of brumvik.h, under the same names without the BRUMVIK_ prefix."""

# Field and capacities
FIELD_WIDTH = 800
FIELD_HEIGHT = 600
PLAYER_MAX_X = 760
PLAYER_MAX_Y = 570
MAX_BULLETS = 128
MAX_ENEMIES = 24
INVINCIBLE_TICKS = 60
MAX_INVINCIBLE_TICKS = 3600

# Input mask for move_player_and_shoot (any combination)
KEY_LEFT = 1
KEY_UP = 2
KEY_RIGHT = 4
KEY_DOWN = 8
KEY_FIRE = 16

# Weapons (shot_type)
WEAPON_SPREAD = 0
WEAPON_WEAVE = 1
WEAPON_TWIN = 2

# Player bullet kinds as get_render_data reports them
BULLET_FREE = 0
BULLET_PLAIN = 1
BULLET_WEAVE_LEFT = 2
BULLET_WEAVE_RIGHT = 3

# Behaviour numbers for order_spawn_enemy
MOVE_PATTERN_COUNT = 17
AI_NONE = 0
AI_PROFILE_COUNT = 7
SHOT_PATTERN_COUNT = 8
DIFFICULTY_NO_TUNNELLING = 13

# What the last tick did (World.get_tick_events)
GONE_DESTROYED = 1
GONE_RAMMED = 2
GONE_ESCAPED = 3
SHIP_UNHURT = 0
SHIP_HIT_BY_BULLET = 1
SHIP_HIT_BY_ENEMY = 2

# Saved worlds
SAVE_FORMAT_VERSION = 1
OK = 0
ERROR_NULL_ARGUMENT = 1
ERROR_BUFFER_TOO_SMALL = 2
ERROR_NOT_A_SAVE = 3
ERROR_VERSION = 4
ERROR_TRUNCATED = 5
ERROR_CORRUPT = 6
ERROR_BAD_VALUE = 7
