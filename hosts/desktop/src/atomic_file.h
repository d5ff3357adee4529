// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Files of the data folder written whole or not at all.
#ifndef BRUMVIK_PLAY_ATOMIC_FILE_H
#define BRUMVIK_PLAY_ATOMIC_FILE_H

#include <string>

namespace brumvik::play {

// Writes `text` to a new file beside `path`, created exclusively (never
// through a link planted there), then renames it over `path`: a crash never
// leaves half a file. False with *error when it could not.
bool replace_file(const std::string &path, const std::string &text, std::string *error);

}  // namespace brumvik::play

#endif
