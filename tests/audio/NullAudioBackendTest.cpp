#include "engine/audio/NullAudioBackend.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

using engine::AudioMixer;
using engine::NullAudioBackend;
using namespace audiotest;

TEST(NullAudioBackend, FrameTimeAdvancesPlaybackUntilTheClipEnds) {
    AudioMixer mixer;
    NullAudioBackend backend(mixer);
    auto voice = mixer.CreateVoice();
    mixer.SetClip(voice, ConstantClip(0.5f, 1));
    mixer.Play(voice);
    for (int frame = 0; frame < 59; ++frame) backend.Update(1.0 / 60);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_NEAR(mixer.Time(voice), 59.0 / 60, 1e-4);
    backend.Update(1.0 / 60);
    backend.Update(1.0 / 60);
    EXPECT_FALSE(mixer.IsPlaying(voice));

    // Uneven frame times carry their fractions of a sample: nothing drifts.
    for (int frame = 0; frame < 7000; ++frame) backend.Update(frame % 2 ? 0.013 : 0.0171);
    EXPECT_NEAR(static_cast<double>(mixer.RenderedFrames()) / kRate, 61.0 / 60 + 3500 * (0.013 + 0.0171), 1.0 / kRate);

    // A long stall in one update still plays the clip through to its end, and no further.
    mixer.Play(voice);
    backend.Update(0.5);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    backend.Update(10);
    EXPECT_FALSE(mixer.IsPlaying(voice));
}
