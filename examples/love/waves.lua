-- SPDX-License-Identifier: MIT
-- SPDX-FileCopyrightText: the brumvik authors
--
-- The waves, after the reference campaign: each spawns groups of enemies
-- (count of them, every ticks apart, dx pixels apart) from `at` ticks into the
-- wave, and ends when every enemy has spawned and the field is clear, or after
-- `limit` ticks. The list repeats with the difficulty one higher each time.
return {
  { name = "First contact", limit = 600,
    { move = 0, ai = 0, shot = 0, x = 110, y = 70, count = 5, dx = 130 } },
  { name = "Weavers", limit = 900,
    { move = 3, ai = 0, shot = 1, x = 80, y = -30, count = 6, every = 25, dx = 120 },
    { at = 90, move = 0, ai = 0, shot = 0, x = 200, y = 70, count = 2, dx = 380 } },
  { name = "Sweepers", limit = 900,
    { move = 4, ai = 1, shot = 2, x = -20, y = 90, count = 4, every = 30 },
    { move = 5, ai = 1, shot = 3, x = 820, y = 150, count = 4, every = 30 } },
  { name = "Divers", limit = 900,
    { move = 6, ai = 2, shot = 0, x = 150, y = -30, count = 3, every = 40, dx = 250 },
    { at = 60, move = 8, ai = 0, shot = 4, x = 100, y = -30, count = 4, every = 30, dx = 200 } },
  { name = "Hover line", limit = 1200,
    { move = 7, ai = 3, shot = 5, x = 120, y = -30, count = 5, every = 15, dx = 130 },
    { at = 120, move = 10, ai = 4, shot = 6, x = 400, y = -30 } },
  { name = "Chasers and flankers", limit = 900,
    { move = 1, ai = 5, shot = 1, x = 200, y = -30, count = 2, every = 60, dx = 400 },
    { move = 9, ai = 0, shot = 7, x = -20, y = 40, count = 3, every = 45 },
    { move = 9, ai = 0, shot = 7, x = 820, y = 60, count = 3, every = 45 } },
  { name = "Circles and dashes", limit = 1200,
    { move = 11, ai = 6, shot = 3, x = 250, y = -30, count = 2, every = 30, dx = 300 },
    { at = 60, move = 12, ai = 7, shot = 2, x = 100, y = 60, count = 4, every = 40, dx = 200 } },
  { name = "Phantoms", limit = 1200,
    { move = 16, ai = 7, shot = 7, x = 200, y = 60, count = 3, every = 20, dx = 200 },
    { move = 2, ai = 5, shot = 6, x = 400, y = -30, count = 2, every = 50 } },
}
