// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "settings.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "atomic_file.h"
#include "bounded_read.h"

namespace brumvik::play {

namespace fs = std::filesystem;

namespace {

constexpr const char *kSettingsFile = "settings.txt";
constexpr const char *kHeader = "brumvik-settings";
constexpr size_t kLargestSettings = size_t{64} << 10;

std::optional<int> whole(const std::string &text, int lo, int hi) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < lo || n > hi)
        return std::nullopt;
    return n;
}

std::optional<bool> choice(const std::string &text, const char *yes, const char *no) {
    if (text == yes) return true;
    if (text == no) return false;
    return std::nullopt;
}

std::optional<Action> action_named(const std::string &name) {
    for (const ActionInfo &info : kActions)
        if (name == info.name) return info.action;
    return std::nullopt;
}

std::string key_name(SDL_Scancode key) {
    return key == SDL_SCANCODE_UNKNOWN ? "none" : SDL_GetScancodeName(key);
}

// "key ACTION SLOT NAME..." into the table being read; false if not one.
bool read_key(const std::vector<std::string> &words, const std::string &name,
              KeyBindings::Table *keys) {
    if (words.size() < 4) return false;
    auto action = action_named(words[1]);
    auto slot = whole(words[2], 1, kKeysPerAction);
    if (!action || !slot) return false;
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
    if (name != "none") {
        key = SDL_GetScancodeFromName(name.c_str());
        if (!KeyBindings::bindable(key)) return false;
    }
    (*keys)[static_cast<size_t>(*action)][static_cast<size_t>(*slot - 1)] = key;
    return true;
}

}  // namespace

std::string settings_text(const Settings &s) {
    std::ostringstream out;
    out << kHeader << ' ' << kSettingsFormat << '\n'
        << "volume " << s.volume_percent << '\n'
        << "muted " << (s.muted ? "yes" : "no") << '\n'
        << "palette " << (s.colour_blind ? "colour-blind" : "standard") << '\n'
        << "shake " << (s.shake ? "on" : "off") << '\n'
        << "hit-stop " << (s.hit_stop ? "on" : "off") << '\n';
    for (const ActionInfo &info : kActions)
        for (int slot = 0; slot < kKeysPerAction; ++slot)
            out << "key " << info.name << ' ' << slot + 1 << ' '
                << key_name(s.keys.key(info.action, slot)) << '\n';
    return out.str();
}

Settings parse_settings(const std::string &text, std::vector<std::string> *problems) {
    Settings s;
    const Settings defaults;
    KeyBindings::Table keys = defaults.keys.table();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool keys_sound = true;
    const auto problem = [&](const std::string &what) {
        problems->push_back("line " + std::to_string(number) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words;
        {
            std::istringstream words_in(line);
            for (std::string w; words_in >> w;) words.push_back(w);
        }
        if (!words.empty() && words[0][0] == '#') continue;  // a comment
        // A comment may follow a value, never a key's name: "#" is one.
        if (!words.empty() && words[0] != "key") {
            auto comment = std::find_if(words.begin(), words.end(),
                                        [](const std::string &w) { return w[0] == '#'; });
            words.erase(comment, words.end());
        }
        if (number == 1) {
            // A later format may add lines; it keeps these.
            if (words.size() != 2 || words[0] != kHeader || !whole(words[1], 1, 1 << 20)) {
                problem("not a brumvik settings file: every setting is its default");
                return defaults;
            }
            continue;
        }
        if (words.empty()) continue;
        const std::string &name = words[0];
        const std::string value = words.size() == 2 ? words[1] : "";
        if (name == "volume") {
            if (auto v = whole(value, 0, 100)) s.volume_percent = *v;
            else problem("volume is a whole number from 0 to 100");
        } else if (name == "muted") {
            if (auto v = choice(value, "yes", "no")) s.muted = *v;
            else problem("muted is yes or no");
        } else if (name == "palette") {
            if (auto v = choice(value, "colour-blind", "standard")) s.colour_blind = *v;
            else problem("palette is standard or colour-blind");
        } else if (name == "shake") {
            if (auto v = choice(value, "on", "off")) s.shake = *v;
            else problem("shake is on or off");
        } else if (name == "hit-stop") {
            if (auto v = choice(value, "on", "off")) s.hit_stop = *v;
            else problem("hit-stop is on or off");
        } else if (name == "key") {
            // The key's name is the rest of the line: "Left Shift", "Keypad 1".
            std::string key;
            for (size_t i = 3; i < words.size(); ++i) key += (i > 3 ? " " : "") + words[i];
            if (!read_key(words, key, &keys)) {
                problem("not 'key ACTION SLOT KEY' with a key that can be bound");
                keys_sound = false;
            }
        }  // any other line is a later format's: left alone
    }
    if (number == 0) {
        problem("an empty file: every setting is its default");
        return defaults;
    }
    // One key for one action only; else the whole table is the defaults.
    auto bound = keys_sound ? KeyBindings::of(keys) : std::nullopt;
    if (!bound) {
        problems->push_back(keys_sound
                                ? "a key bound to two actions: every key binding is its default"
                                : "every key binding is its default");
        bound = KeyBindings{};
    }
    s.keys = *bound;
    return s;
}

std::string settings_path(const std::string &data_dir) {
    return data_dir.empty() ? "" : (fs::path(data_dir) / kSettingsFile).string();
}

Settings load_settings(const std::string &path, std::vector<std::string> *problems) {
    std::error_code missing;
    if (path.empty() || !fs::exists(fs::symlink_status(path, missing))) return Settings{};
    std::string text, why;
    if (!tool::read_bounded(path, kLargestSettings, &text, &why)) {
        problems->push_back(why + ": every setting is its default");
        return Settings{};
    }
    return parse_settings(text, problems);
}

bool save_settings(const std::string &path, const Settings &settings, std::string *error) {
    if (path.empty()) return true;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    return replace_file(path, settings_text(settings), error);
}

}  // namespace brumvik::play
