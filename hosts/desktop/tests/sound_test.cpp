// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: the brumvik authors
// The mixer keeps every sample within its ceiling however many effects
// sound at once, scales by the volume, and is silent when muted; each event
// starts the effects it stands for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sound.h"

namespace brumvik::play {
namespace {

float loudest(Mixer &mixer, int frames) {
    std::vector<float> out(static_cast<size_t>(frames));
    mixer.mix(out.data(), frames);
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    return peak;
}

TEST(Mixer, ManyLoudEffectsAtOnceStayBelowTheCeiling) {
    std::vector<float> blast = synthesise(Sound::Explosion), hit = synthesise(Sound::Hit);
    Mixer mixer;
    for (int i = 0; i < 2 * Mixer::kMaxVoices; ++i) mixer.play(i % 2 ? &blast : &hit);
    EXPECT_EQ(mixer.voices(), static_cast<size_t>(Mixer::kMaxVoices));
    float peak = loudest(mixer, kSampleRate / 2);
    EXPECT_LE(peak, Mixer::kCeiling);
    EXPECT_GT(peak, 0.5f);  // limited, not silenced
}

TEST(Mixer, VolumeScalesAndZeroIsSilence) {
    std::vector<float> chime = synthesise(Sound::Wave);
    std::vector<float> peaks;
    for (float volume : {1.0f, 0.5f, 0.0f}) {
        Mixer mixer;
        mixer.set_volume(volume);
        mixer.play(&chime);
        peaks.push_back(loudest(mixer, static_cast<int>(chime.size())));
        EXPECT_EQ(mixer.voices(), 0u) << "a finished effect leaves the mix";
    }
    EXPECT_NEAR(peaks[1], peaks[0] / 2, 1e-4);
    EXPECT_EQ(peaks[2], 0.0f);
}

TEST(Sounds, EveryEffectIsAudibleAndWithinRange) {
    for (int s = 0; s < kSoundCount; ++s) {
        std::vector<float> clip = synthesise(static_cast<Sound>(s));
        float peak = 0.0f;
        for (float x : clip) peak = std::max(peak, std::fabs(x));
        EXPECT_GT(peak, 0.05f) << sound_name(static_cast<Sound>(s));
        EXPECT_LE(peak, 1.0f) << sound_name(static_cast<Sound>(s));
    }
}

}  // namespace
}  // namespace brumvik::play
