// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The game's sound effects, synthesised at start (no sample files), mixed
// without clipping and played on SDL's audio device.
#ifndef BRUMVIK_PLAY_SOUND_H
#define BRUMVIK_PLAY_SOUND_H

#include <array>
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "brumvik/game/game.h"

namespace brumvik::play {

enum class Sound {
    VolleySpread,
    VolleyWeave,
    VolleyTwin,
    Explosion,
    Hit,
    LifeLost,
    GameOver,
    Wave
};
inline constexpr int kSoundCount = 8;
const char *sound_name(Sound sound);  // "volley-spread", ..., "wave"

inline constexpr int kSampleRate = 44100;

// The effect's samples (mono, -1..1) at kSampleRate.
std::vector<float> synthesise(Sound sound);

// The effects a frame's event starts: a volley of the weapon fired, an enemy
// destroyed or rammed, the ship hit (and its life lost), game over, a new wave.
std::vector<Sound> sounds_for(const game::Event &event);

// Voices summed, scaled by the volume, and kept within the ceiling by a
// limiter that lowers the gain at once and raises it again slowly.
class Mixer {
public:
    static constexpr int kMaxVoices = 16;       // the oldest gives way to a new one
    static constexpr float kCeiling = 0.9f;     // no sample leaves louder than this
    static constexpr float kRelease = 0.0004f;  // the gain's recovery per sample

    void play(const std::vector<float> *clip, float gain = 1.0f);
    void mix(float *out, int frames);
    void set_volume(float volume) { volume_ = volume; }
    float volume() const { return volume_; }
    size_t voices() const { return voices_.size(); }

private:
    struct Voice {
        const std::vector<float> *clip;
        size_t at;
        float gain;
    };
    std::vector<Voice> voices_;
    float volume_ = 1.0f;
    float limit_ = 1.0f;
};

// The audio device with its mixer; silent (but still counting) when there is
// no device. Volume in percent; M mutes.
class Audio {
public:
    explicit Audio(int volume_percent);
    ~Audio();
    Audio(const Audio &) = delete;
    Audio &operator=(const Audio &) = delete;

    void play(Sound sound);
    void play_for(const std::vector<game::Event> &events);
    // Quiet while the game is paused or the window hidden.
    void set_quiet(bool quiet);
    void toggle_mute();
    void set_muted(bool muted);
    void change_volume(int step_percent);
    bool muted() const { return muted_; }
    bool quiet() const { return quiet_; }
    int volume_percent() const { return volume_percent_; }
    // Effects started so far, by sound: the test's hook.
    const std::array<int64_t, kSoundCount> &started() const { return started_; }

private:
    void apply_volume();
    static void callback(void *self, Uint8 *stream, int bytes);
    std::array<std::vector<float>, kSoundCount> clips_;
    std::array<int64_t, kSoundCount> started_{};
    Mixer mixer_;
    SDL_AudioDeviceID device_ = 0;
    int volume_percent_;
    bool muted_ = false;
    bool quiet_ = false;
};

}  // namespace brumvik::play

#endif
