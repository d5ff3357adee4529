// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "name_entry.h"

#include <algorithm>

namespace brumvik::play {

bool valid_name(std::string_view name) {
    return name.size() == kNameLength && std::all_of(name.begin(), name.end(), [](char c) {
               return kNameCharacters.find(c) != std::string_view::npos;
           });
}

NameEntry::NameEntry(std::string_view offered)
    : name_(valid_name(offered) ? std::string(offered) : std::string(kNameLength, 'A')) {}

void NameEntry::step(int by) {
    if (on_ok()) return;
    const int n = static_cast<int>(kNameCharacters.size());
    const int at = static_cast<int>(kNameCharacters.find(name_[static_cast<size_t>(cursor_)]));
    name_[static_cast<size_t>(cursor_)] = kNameCharacters[static_cast<size_t>((at + by + n) % n)];
}

void NameEntry::up() { step(1); }
void NameEntry::down() { step(-1); }
void NameEntry::left() { cursor_ = std::max(cursor_ - 1, 0); }
void NameEntry::right() { cursor_ = std::min(cursor_ + 1, kNameLength); }

void NameEntry::move_to(int slot) { cursor_ = std::clamp(slot, 0, kNameLength); }

void NameEntry::fire() {
    if (on_ok()) done_ = true;
    else right();
}

void NameEntry::type(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kNameCharacters.find(c) == std::string_view::npos) return;
    // On OK a letter typed replaces the last one, as a typist expects.
    name_[static_cast<size_t>(std::min(cursor_, kNameLength - 1))] = c;
    right();
}

}  // namespace brumvik::play
