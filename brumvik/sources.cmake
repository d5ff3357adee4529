# The library's source files, relative to this folder: the one list that the
# native build (CMakeLists.txt here) and the web build (web/CMakeLists.txt) read.
set(BRUMVIK_SOURCES
  api.cpp
  state.cpp
  random.cpp
  session.cpp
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
  maths.cpp
)

# The plain reference path, each phase beside its fast form (see reference.h):
# in the static library for tests, benchmarks and fuzzers, not in the shared one.
set(BRUMVIK_REFERENCE_SOURCES
  frame_reference.cpp
  player_bullets_reference.cpp
  enemy_bullets_reference.cpp
  evasion_reference.cpp
)
