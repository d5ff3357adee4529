// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
#include "sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace brumvik::play {

namespace {

using Kind = game::Event::Kind;

enum class Wave { Sine, Square, Triangle };

constexpr double kAttackSeconds = 0.004;

double oscillator(Wave wave, double phase) {
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return std::sin(2.0 * M_PI * p);
        case Wave::Square: return p < 0.5 ? 1.0 : -1.0;
        case Wave::Triangle: return 4.0 * std::fabs(p - 0.5) - 1.0;
    }
    return 0.0;
}

// Adds a note gliding from f0 to f1 Hz, starting at `start` seconds, with a
// short attack and a decay to silence at its end.
void add_tone(std::vector<float> &out, double start, double seconds, double f0, double f1,
              Wave wave, double amplitude) {
    size_t first = static_cast<size_t>(start * kSampleRate);
    size_t n = static_cast<size_t>(seconds * kSampleRate);
    if (out.size() < first + n) out.resize(first + n, 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        phase += (f0 + (f1 - f0) * t) / kSampleRate;
        double envelope = std::min(1.0, i / (kAttackSeconds * kSampleRate)) * (1.0 - t) * (1.0 - t);
        out[first + i] += static_cast<float>(amplitude * envelope * oscillator(wave, phase));
    }
}

// Adds noise through a low-pass filter that closes as it fades: a blast.
void add_noise(std::vector<float> &out, double seconds, double amplitude, double brightness) {
    size_t n = static_cast<size_t>(seconds * kSampleRate);
    if (out.size() < n) out.resize(n, 0.0f);
    uint32_t state = 0x2545f491u;  // the same noise at every start
    double low = 0.0;
    for (size_t i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        double white = static_cast<double>(state) / 2147483648.0 - 1.0;
        double t = static_cast<double>(i) / n;
        low += (white - low) * brightness * (1.0 - 0.8 * t);
        out[i] += static_cast<float>(amplitude * (1.0 - t) * (1.0 - t) * low);
    }
}

}  // namespace

const char *sound_name(Sound sound) {
    switch (sound) {
        case Sound::VolleySpread: return "volley-spread";
        case Sound::VolleyWeave: return "volley-weave";
        case Sound::VolleyTwin: return "volley-twin";
        case Sound::Explosion: return "explosion";
        case Sound::Hit: return "hit";
        case Sound::LifeLost: return "life-lost";
        case Sound::GameOver: return "game-over";
        case Sound::Wave: return "wave";
    }
    return "?";
}

std::vector<float> synthesise(Sound sound) {
    std::vector<float> out;
    switch (sound) {
        case Sound::VolleySpread: add_tone(out, 0, 0.06, 660, 440, Wave::Square, 0.10); break;
        case Sound::VolleyWeave: add_tone(out, 0, 0.07, 990, 1320, Wave::Sine, 0.16); break;
        case Sound::VolleyTwin: add_tone(out, 0, 0.045, 1320, 990, Wave::Square, 0.08); break;
        case Sound::Explosion:
            add_noise(out, 0.35, 0.55, 0.35);
            add_tone(out, 0, 0.25, 140, 45, Wave::Sine, 0.35);
            break;
        case Sound::Hit:
            add_noise(out, 0.3, 0.6, 0.6);
            add_tone(out, 0, 0.28, 240, 70, Wave::Square, 0.25);
            break;
        case Sound::LifeLost:
            add_tone(out, 0.10, 0.14, 660, 640, Wave::Triangle, 0.3);
            add_tone(out, 0.24, 0.14, 523, 510, Wave::Triangle, 0.3);
            add_tone(out, 0.38, 0.25, 392, 380, Wave::Triangle, 0.3);
            break;
        case Sound::GameOver:
            add_tone(out, 0.50, 0.28, 440, 440, Wave::Triangle, 0.35);
            add_tone(out, 0.80, 0.28, 349, 349, Wave::Triangle, 0.35);
            add_tone(out, 1.10, 0.28, 294, 294, Wave::Triangle, 0.35);
            add_tone(out, 1.40, 0.90, 220, 200, Wave::Triangle, 0.4);
            break;
        case Sound::Wave:
            add_tone(out, 0, 0.12, 523, 523, Wave::Sine, 0.3);
            add_tone(out, 0.12, 0.22, 784, 784, Wave::Sine, 0.3);
            break;
    }
    return out;
}

std::vector<Sound> sounds_for(const game::Event &event) {
    switch (event.kind) {
        case Kind::Volley:
            return {event.pattern == BRUMVIK_WEAPON_WEAVE  ? Sound::VolleyWeave
                    : event.pattern == BRUMVIK_WEAPON_TWIN ? Sound::VolleyTwin
                                                           : Sound::VolleySpread};
        case Kind::Destroyed:
        case Kind::Rammed: return {Sound::Explosion};
        case Kind::PlayerHit: return {Sound::Hit, Sound::LifeLost};
        case Kind::GameOver: return {Sound::GameOver};
        case Kind::WaveStarted: return {Sound::Wave};
        default: return {};
    }
}

void Mixer::play(const std::vector<float> *clip, float gain) {
    if (clip == nullptr || clip->empty()) return;
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back({clip, 0, gain});
}

void Mixer::mix(float *out, int frames) {
    for (int i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (Voice &v : voices_) {
            if (v.at < v.clip->size()) sum += (*v.clip)[v.at++] * v.gain;
        }
        sum *= volume_;
        float peak = std::fabs(sum);
        if (peak * limit_ > kCeiling) limit_ = kCeiling / peak;
        out[i] = std::clamp(sum * limit_, -kCeiling, kCeiling);  // against rounding
        limit_ = std::min(1.0f, limit_ + kRelease);
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice &v) { return v.at >= v.clip->size(); }),
                  voices_.end());
}

Audio::Audio(int volume_percent) : volume_percent_(std::clamp(volume_percent, 0, 100)) {
    for (int s = 0; s < kSoundCount; ++s)
        clips_[static_cast<size_t>(s)] = synthesise(static_cast<Sound>(s));
    apply_volume();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "brumvik-play: no sound: %s\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Audio::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "brumvik-play: no sound: %s\n", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

Audio::~Audio() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::callback(void *self, Uint8 *stream, int bytes) {
    static_cast<Audio *>(self)->mixer_.mix(reinterpret_cast<float *>(stream),
                                           bytes / static_cast<int>(sizeof(float)));
}

void Audio::play(Sound sound) {
    auto s = static_cast<size_t>(sound);
    ++started_[s];
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_.play(&clips_[s]);
    SDL_UnlockAudioDevice(device_);
}

void Audio::play_for(const std::vector<game::Event> &events) {
    for (const game::Event &e : events)
        for (Sound s : sounds_for(e)) play(s);
}

void Audio::set_quiet(bool quiet) {
    if (quiet == quiet_) return;
    quiet_ = quiet;
    if (device_ != 0) SDL_PauseAudioDevice(device_, quiet ? 1 : 0);
}

void Audio::toggle_mute() {
    muted_ = !muted_;
    apply_volume();
}

void Audio::set_muted(bool muted) {
    muted_ = muted;
    apply_volume();
}

void Audio::change_volume(int step_percent) {
    volume_percent_ = std::clamp(volume_percent_ + step_percent, 0, 100);
    muted_ = false;
    apply_volume();
}

void Audio::apply_volume() {
    float volume = muted_ ? 0.0f : static_cast<float>(volume_percent_) / 100.0f;
    if (device_ != 0) SDL_LockAudioDevice(device_);
    mixer_.set_volume(volume);
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

}  // namespace brumvik::play
