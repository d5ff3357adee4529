// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The name a table score is kept under, entered arcade style: three slots,
// each a letter A-Z or one of a few symbols; up and down change the letter
// under the cursor, left and right (or fire) move it, a letter typed goes
// straight in, and the OK after the third slot (or Enter, or Start) confirms.
#ifndef BRUMVIK_PLAY_NAME_ENTRY_H
#define BRUMVIK_PLAY_NAME_ENTRY_H

#include <string>
#include <string_view>

namespace brumvik::play {

inline constexpr int kNameLength = 3;
// Every character a name may hold, in the order up and down step through them.
inline constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.-!?*";
// How a table entry without a name (kept before names were) is shown.
inline constexpr std::string_view kNoName = "---";

// Whether `name` is three of kNameCharacters.
bool valid_name(std::string_view name);

class NameEntry {
public:
    // Starts from `offered` (the last name used) when it is a valid name, else "AAA".
    explicit NameEntry(std::string_view offered = {});

    void up();               // the next character in the slot under the cursor
    void down();             // the one before
    void left();             // the cursor one slot back
    void right();            // one slot on, up to OK
    void fire();             // on a slot: one on; on OK: confirms
    void type(char c);       // a letter (either case) or symbol into the slot, then one on
    void move_to(int slot);  // the cursor on that slot (0 to 2), or OK
    void confirm() { done_ = true; }

    const std::string &name() const { return name_; }
    int cursor() const { return cursor_; }  // 0 to 2 a slot, kNameLength on OK
    bool on_ok() const { return cursor_ == kNameLength; }
    bool done() const { return done_; }

private:
    void step(int by);
    std::string name_;
    int cursor_ = 0;
    bool done_ = false;
};

}  // namespace brumvik::play

#endif
