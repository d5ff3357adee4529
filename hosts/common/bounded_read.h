// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//
// Reading the files the tools are given: only a regular file, and at most a
// stated number of bytes of it, so that a device (/dev/zero), a FIFO or a
// folder named where a script, recording, save or table is expected gets a
// message instead of a hang or an allocation without end.
#ifndef BRUMVIK_BOUNDED_READ_H
#define BRUMVIK_BOUNDED_READ_H

#include <cstddef>
#include <string>

namespace brumvik::tool {

// The largest file of each kind that is read at all.
inline constexpr size_t kLargestScript = size_t{4} << 20;
// 50 000 000 frames of changing input with their checkpoints stay below this.
inline constexpr size_t kLargestRecording = size_t{512} << 20;
inline constexpr size_t kLargestSave = size_t{1} << 20;
inline constexpr size_t kLargestHighScoreTable = size_t{1} << 20;
inline constexpr size_t kLargestKeyScript = size_t{4} << 20;  // brumvik-play --key-script

// Reads the whole of the regular file at PATH, at most LIMIT bytes. On
// failure returns false and sets *error to "PATH: why" ("is a folder, not a
// file", "is not a regular file (a device, FIFO or socket)", "is larger than
// 1048576 bytes", "is empty", or the system's reason).
bool read_bounded(const std::string &path, size_t limit, std::string *text, std::string *error);

}  // namespace brumvik::tool

#endif
