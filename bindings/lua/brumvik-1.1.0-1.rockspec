-- SPDX-License-Identifier: MIT
-- SPDX-FileCopyrightText: the brumvik authors
rockspec_format = "3.0"
package = "brumvik"
version = "1.1.0-1"
-- The release's source tarball; `luarocks make` in a source tree needs no download.
source = {
  url = "brumvik-1.1.0.tar.gz",
  dir = "brumvik-1.1.0",
}
description = {
  summary = "LuaJIT FFI binding of libbrumvik, the game logic of a 2D shoot-'em-up",
  detailed = [[
    Moves the ship, fires three weapons, flies both sides' bullets, drives 17
    enemy movement patterns, seven evasion profiles and eight shot patterns,
    and resolves every collision, deterministically when seeded. The module
    is one file over LuaJIT's FFI; it needs libbrumvik.so.1 installed.
  ]],
  license = "MIT",
  labels = { "gamedev", "ffi", "love" },
}
dependencies = { "lua == 5.1" }
supported_platforms = { "linux", "macosx", "windows" }
external_dependencies = {
  BRUMVIK = { library = "brumvik" },
}
build = {
  type = "builtin",
  modules = { brumvik = "bindings/lua/brumvik.lua" },
}
