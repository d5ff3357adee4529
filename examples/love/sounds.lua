-- SPDX-License-Identifier: MIT
-- SPDX-FileCopyrightText: the brumvik authors
--
-- The game's sounds, made at start from a few lines of arithmetic: a shot's
-- falling square wave, an explosion's decaying noise, a hit's low buzz.
local sounds = { sources = {} }
local RATE = 22050

local function make(seconds, sample)
  local n = math.floor(seconds * RATE)
  local data = love.sound.newSoundData(n, RATE, 16, 1)
  for i = 0, n - 1 do
    local t = i / RATE
    data:setSample(i, math.max(-1, math.min(1, sample(t, t / seconds))))
  end
  return love.audio.newSource(data, "static")
end

function sounds.load()
  if not love.audio then return end
  local ok = pcall(function()
    sounds.sources.shot = make(0.07, function(t, f)
      return ((t * (1400 - 900 * f)) % 1 < 0.5 and 0.18 or -0.18) * (1 - f)
    end)
    sounds.sources.explosion = make(0.35, function(_, f)
      return (love.math.random() * 2 - 1) * 0.5 * (1 - f) ^ 2
    end)
    sounds.sources.hit = make(0.3, function(t, f)
      return math.sin(2 * math.pi * (110 - 50 * f) * t) * 0.6 * (1 - f)
    end)
  end)
  if not ok then sounds.sources = {} end -- no audio device: play silently
end

function sounds.play(name)
  local source = sounds.sources[name]
  if source then
    source:stop()
    source:play()
  end
end

return sounds
