-- SPDX-License-Identifier: MIT
-- SPDX-FileCopyrightText: the brumvik authors
function love.conf(t)
  t.identity = "brumvik-love"
  t.version = "11.4"
  t.window.title = "brumvik on LÖVE"
  t.window.width = 800
  t.window.height = 640 -- the 800 x 600 field and a 40 px HUD below it
  t.window.vsync = 1
  t.modules.joystick = false
  t.modules.physics = false
end
