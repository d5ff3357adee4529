// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// brumvik-play: the reference game in a window, played with the keyboard, by
// the bot pilot, or from a recording.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "app.h"
#include "bounded_read.h"
#include "layout.h"

using namespace brumvik::play;

namespace {

int fail(const std::string &message) {
    std::fprintf(stderr, "brumvik-play: %s\n", message.c_str());
    return 1;
}

bool load_key_script(const std::string &path, KeyScript *out, std::string *error) {
    std::string text;
    return brumvik::tool::read_bounded(path, brumvik::tool::kLargestKeyScript, &text, error) &&
           out->parse(text, path, error);
}

struct WindowSize {
    int w, h;
};

// The window --scale asks for, made smaller (same shape) where it would not
// fit on the screen's usable area.
constexpr double kScreenShare = 0.95;
WindowSize fitted_window(int scale_percent) {
    WindowSize size{kFrameWidth * scale_percent / 100, kFrameHeight * scale_percent / 100};
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return size;
    double fit =
        std::min({1.0, kScreenShare * usable.w / size.w, kScreenShare * usable.h / size.h});
    if (fit < 1.0) {
        std::fprintf(stderr,
                     "brumvik-play: --scale %d is larger than the screen; the window is %d%%\n",
                     scale_percent, static_cast<int>(scale_percent * fit));
    }
    return {static_cast<int>(size.w * fit), static_cast<int>(size.h * fit)};
}

struct SdlLibraries {
    bool ok = false;
    SdlLibraries() {
        ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 && TTF_Init() == 0 &&
             (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    }
    ~SdlLibraries() {
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
};

}  // namespace

int main(int argc, char **argv) {
    Options options;
    if (auto code = parse_options(argc, argv, &options)) return *code;

    Session session;
    std::string error;
    if (!load_session(options, &session, &error)) return fail(error);
    KeyScript key_script;
    if (!options.key_script_path.empty() &&
        !load_key_script(options.key_script_path, &key_script, &error)) {
        return fail(error);
    }
    std::string tried;
    std::string font = find_font(options.font_path, &tried);
    if (font.empty()) {
        return fail("no font found (tried " + tried +
                    "); install fonts-dejavu-core or pass --font FILE.ttf");
    }

    SdlLibraries sdl;
    if (!sdl.ok) return fail(std::string("cannot start SDL: ") + SDL_GetError());
    // Without a display SDL falls back to drivers that show nothing: a game
    // there would run unseen for ever, so only a bounded automated run may.
    const char *driver = SDL_GetCurrentVideoDriver();
    bool shows_nothing = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                               std::strcmp(driver, "dummy") == 0);
    if (shows_nothing && !options.frames) {
        return fail(
            "no display to open a window on: set DISPLAY (X11) or WAYLAND_DISPLAY, or run "
            "headless with SDL_VIDEODRIVER=dummy and --frames N");
    }
    // Text holds textures of the renderer: it goes before the renderer does.
    auto text = std::make_unique<Text>(font);
    if (!text->ok()) return fail(text->error());

    std::string title = "brumvik";
    if (!session.script.title().empty()) title += " - " + session.script.title();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    WindowSize size = fitted_window(options.scale_percent);
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window *window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.w, size.h, flags);
    if (window == nullptr) return fail(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window, kFrameWidth / 4, kFrameHeight / 4);
    SDL_Renderer *renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer == nullptr) return fail(std::string("cannot draw: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Texture *field = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, kFrameWidth, kFrameHeight);
    if (field == nullptr) return fail(std::string("cannot draw: ") + SDL_GetError());

    int code = 0;
    {
        App app(options, std::move(session), renderer, field, *text,
                options.key_script_path.empty() ? nullptr : &key_script);
        code = app.run();
    }
    text.reset();
    SDL_DestroyTexture(field);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return code;
}
