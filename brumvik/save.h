// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// Saving a world into host bytes and restoring it (the layout is in brumvik.h).
#ifndef BRUMVIK_SAVE_H
#define BRUMVIK_SAVE_H

#include <cstddef>
#include <cstdint>

#include "state.h"

namespace brumvik {

size_t save_size();
// Writes save_size() bytes.
void save_world(const World &world, uint8_t *buffer);
// A status code; on any error the world is left exactly as it was.
int32_t load_world(World &world, const uint8_t *buffer, size_t size);
const char *describe_status(int32_t status);

// Two saves compared value by value (BrumvikDiffSaves); text is never NULL.
int32_t diff_saves(const uint8_t *a, size_t a_size, const uint8_t *b, size_t b_size, char *text,
                   size_t text_size, int32_t *differing);

}  // namespace brumvik

#endif
