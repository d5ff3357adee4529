# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The library's source files, relative to this folder: the one list that the
# native build (CMakeLists.txt here) and the web build (web/CMakeLists.txt) read.
set(BRUMVIK_SOURCES
  api.cpp
  state.cpp
  random.cpp
  session.cpp
  host_actions.cpp
  player.cpp
  frame.cpp
  player_bullets.cpp
  enemy_bullets.cpp
  patterns.cpp
  evasion.cpp
  fire.cpp
  save.cpp
  save_diff.cpp
  crc32.cpp
  hash.cpp
  processor.cpp
  maths.cpp
)

# In brumvik_testing, for tests, benchmarks and fuzzers, never in an installed
# library: the plain reference path, each phase beside its fast form (see
# reference.h), and the fast phases run on their own.
set(BRUMVIK_REFERENCE_SOURCES
  phases_alone.cpp
  frame_reference.cpp
  player_bullets_reference.cpp
  enemy_bullets_reference.cpp
  evasion_reference.cpp
)
