// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
//
// Linked into every test program: BRUMVIK_PLAIN_CODE set (to anything but
// 0) runs the program on the library's plain code, so that a whole suite can
// be run on either path of the same build.
#include <cstdlib>
#include <cstring>

#include "brumvik.h"

namespace {

bool keep_plain_code_if_asked() {
    const char *asked = std::getenv("BRUMVIK_PLAIN_CODE");
    if (asked != nullptr && *asked != '\0' && std::strcmp(asked, "0") != 0) BrumvikKeepPlainCode(1);
    return true;
}

[[maybe_unused]] const bool kAsked = keep_plain_code_if_asked();

}  // namespace
