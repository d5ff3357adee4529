#include "key_script.h"

#include <sstream>

namespace brumvik::play {

bool KeyScript::parse(const std::string &text, const std::string &name, std::string *error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  std::vector<Action> actions;
  while (std::getline(lines, line)) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    auto fail = [&](const std::string &what) {
      *error = name + ":" + std::to_string(number) + ": " + what;
      return false;
    };
    int64_t frame = 0;
    try {
      size_t used = 0;
      frame = std::stoll(first, &used);
      if (used != first.size() || frame < 0) return fail("expected a frame number, got '" + first + "'");
    } catch (const std::exception &) {
      return fail("expected a frame number, got '" + first + "'");
    }
    std::vector<std::string> rest;
    for (std::string w; words >> w;) rest.push_back(w);
    if (rest.size() < 2) return fail("expected a key name and down, up or tap");
    std::string action = rest.back();
    std::string key_name;
    for (size_t i = 0; i + 1 < rest.size(); ++i) key_name += (i ? " " : "") + rest[i];
    SDL_Scancode key = SDL_GetScancodeFromName(key_name.c_str());
    if (key == SDL_SCANCODE_UNKNOWN) return fail("unknown key '" + key_name + "'");
    if (action == "down" || action == "tap") actions.push_back({frame, key, true});
    if (action == "up") actions.push_back({frame, key, false});
    if (action == "tap") actions.push_back({frame + 1, key, false});
    if (action != "down" && action != "up" && action != "tap")
      return fail("expected down, up or tap, got '" + action + "'");
  }
  actions_ = std::move(actions);
  return true;
}

void KeyScript::post(int64_t frame) const {
  for (const Action &a : actions_) {
    if (a.frame != frame) continue;
    SDL_Event event{};
    event.type = a.down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = a.down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = a.key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(a.key);
    SDL_PushEvent(&event);
  }
}

}  // namespace brumvik::play
