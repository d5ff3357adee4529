# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Every binding and package states the library's one version (the CMake
# project's): cmake -DVERSION=x.y.z -DROOT=dir -P this
set(files
  bindings/python/brumvik/__init__.py "__version__ = \"${VERSION}\""
  bindings/rust/brumvik-sys/Cargo.toml "version = \"${VERSION}\""
  bindings/rust/brumvik/Cargo.toml "version = \"${VERSION}\""
  bindings/rust/brumvik/Cargo.toml "brumvik-sys = { version = \"${VERSION}\""
  bindings/rust/brumvik/Cargo.lock "name = \"brumvik\"\nversion = \"${VERSION}\""
  bindings/rust/consumer/Cargo.toml "brumvik = \"${VERSION}\""
  bindings/js/package-lock.json "\"name\": \"brumvik\",\n  \"version\": \"${VERSION}\""
  bindings/js/package.json "\"version\": \"${VERSION}\""
  bindings/js/src/index.ts "VERSION = '${VERSION}'"
  bindings/csharp/Brumvik.cs "Version = \"${VERSION}\""
  bindings/csharp/Brumvik.csproj "<Version>${VERSION}</Version>"
  bindings/lua/brumvik.lua "VERSION = \"${VERSION}\""
  bindings/lua/brumvik-${VERSION}-1.rockspec "version = \"${VERSION}-1\""
  debian/changelog "brumvik (${VERSION})")
list(LENGTH files n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET files ${i} file)
  list(GET files ${j} text)
  file(READ "${ROOT}/${file}" content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} does not state version ${VERSION} (looked for ${text})")
  endif()
endforeach()
