/*
 * Plays generated clips through a mixer and measures the interleaved stereo samples it renders:
 * their level, their largest step and their silence. Each test builds its own mixers, gives a
 * voice its clip, calls Play and then pulls sound with Render. A render goes on from where the
 * last one stopped, so times, levels and frame counts checked later in a test include everything
 * rendered before. Two checks recur: exact zero where sound must be gone, and a largest step below
 * 0.01 where a change must be ramped.
 */
#include "engine/audio/AudioMixer.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

using engine::AudioMixer;
using namespace audiotest;

namespace {
// The left channel's last sample: the level once every ramp has settled.
float Settled(const std::vector<float>& out) { return out[out.size() - 2]; }
} // namespace

// The four renders of 0.05 s stay inside the one-second clip, so they hear only its constant 0.5.
// Settled reads the end of each render because a new volume ramps in, and earlier samples may
// still be on their way to it.
TEST(AudioMixer, VoiceAndMasterVolumeScaleTheOutput) {
    AudioMixer mixer;
    auto voice = mixer.CreateVoice();
    mixer.SetClip(voice, ConstantClip(0.5f, 1));
    mixer.Play(voice);
    EXPECT_NEAR(Settled(Render(mixer, 0.05)), 0.5f, 1e-6);
    mixer.SetVolume(voice, 0.5f);
    EXPECT_NEAR(Settled(Render(mixer, 0.05)), 0.25f, 1e-6);
    mixer.SetMasterVolume(0.5f);
    auto out = Render(mixer, 0.05);
    EXPECT_NEAR(Settled(out), 0.125f, 1e-6);
    EXPECT_EQ(out[0], out[1]) << "a mono clip sounds on both sides";
    mixer.SetVolume(voice, 7.f);  // out of range: full volume
    // The master volume is still 0.5, so full voice volume gives 0.5 x 1 x 0.5 = 0.25. Taken as it
    // stands, the 7 would have asked for 1.75.
    EXPECT_NEAR(Settled(Render(mixer, 0.05)), 0.25f, 1e-6);
}

TEST(AudioMixer, ClipEndsAfterItsLength) {
    AudioMixer mixer;
    auto voice = mixer.CreateVoice();
    mixer.SetClip(voice, ConstantClip(0.5f, 0.1));
    mixer.Play(voice);
    Render(mixer, 0.06);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_NEAR(mixer.Time(voice), 0.06, 1e-9);
    // 0.04 s of the clip are left, so this render holds its end followed by 0.02 s of silence.
    auto out = Render(mixer, 0.06);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.Time(voice), 0);
    // Counted in frames from the start of the second render, so the clip's last frame is end - 1
    // and its left sample sits at 2 * (end - 1).
    const std::size_t end = Frames(0.04);
    EXPECT_LT(std::fabs(out[2 * (end - 1)]), 0.01f) << "the clip fades to silence at its very end";
    // Peak counts samples, not frames, hence 2 * end. From there on the output must be exactly
    // zero, with no remainder of the fade.
    EXPECT_EQ(Peak(out, 2 * end), 0.f);
    EXPECT_LT(LargestJump(out), 0.01f);

    // Played again, it starts over.
    mixer.Play(voice);
    // A time of 0.02 shows that the second Play began at the clip's start and kept nothing of the
    // 0.1 s played before.
    Render(mixer, 0.02);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_NEAR(mixer.Time(voice), 0.02, 1e-9);
}

TEST(AudioMixer, LoopingClipKeepsPlayingWithoutClicks) {
    AudioMixer mixer;
    auto voice = mixer.CreateVoice();
    // A ramp from -0.4 to 0.4: wrapping it directly would jump by 0.8.
    std::vector<float> ramp(Frames(0.1));
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = -0.4f + 0.8f * float(i) / float(ramp.size());
    mixer.SetClip(voice, std::make_shared<engine::AudioClip>("ramp", 1, ramp));
    mixer.SetLoop(voice, true);
    mixer.Play(voice);
    // This covers the clip's 0.1 s four and a half times, so the wrap from its end to its start is
    // heard repeatedly.
    auto out = Render(mixer, 0.45);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // Time is a position within the clip, so it stays under 0.1 however long the loop has been
    // running.
    EXPECT_LT(mixer.Time(voice), 0.1);
    EXPECT_LT(LargestJump(out), 0.01f);
    EXPECT_GT(Peak(out, out.size() / 2), 0.35f) << "still sounding after four loops";

    // A clip made to loop wraps directly, frame for frame.
    std::vector<float> seamless(Frames(0.01));
    // 100 Hz for 0.01 s is exactly one cycle, so the sample after the last one would equal the
    // first and the wrap needs no smoothing.
    for (std::size_t i = 0; i < seamless.size(); ++i) seamless[i] = 0.3f * float(std::sin(2 * M_PI * 100.0 * double(i) / kRate));
    auto loopVoice = mixer.CreateVoice();
    mixer.SetClip(loopVoice, std::make_shared<engine::AudioClip>("seamless", 1, seamless, true));
    mixer.SetLoop(loopVoice, true);
    mixer.SetLoop(voice, false);
    mixer.Stop(voice);
    mixer.Play(loopVoice);
    // Ten whole passes: the next render starts at the clip's first sample again, which lets it be
    // compared index by index. They also give the new voice's ramp and the stopped voice's fade
    // time to finish.
    Render(mixer, 0.1);
    out = Render(mixer, 0.02);
    // ASSERT ends the test at the first sample that differs instead of reporting hundreds of them.
    for (std::size_t i = 0; i < seamless.size(); ++i) ASSERT_NEAR(out[2 * i], seamless[i], 1e-6) << i;
}

TEST(AudioMixer, MutedVoicePlaysOnSilently) {
    AudioMixer mixer;
    auto voice = mixer.CreateVoice();
    mixer.SetClip(voice, ConstantClip(0.5f, 1));
    mixer.SetMute(voice, true);
    mixer.Play(voice);
    auto out = Render(mixer, 0.2);
    // The voice was muted before it started, so not even the beginning of a ramp may be heard.
    EXPECT_EQ(Peak(out), 0.f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // Muting must not hold the position back: the voice is 0.2 s into its clip, as if it had been
    // audible.
    EXPECT_NEAR(mixer.Time(voice), 0.2, 1e-9);
    mixer.SetMute(voice, false);
    out = Render(mixer, 0.05);
    EXPECT_NEAR(Settled(out), 0.5f, 1e-6);
    EXPECT_LT(LargestJump(out), 0.01f) << "unmuting ramps in";
}

TEST(AudioMixer, SeveralVoicesAddUpAndLoudSumsAreSoftClipped) {
    AudioMixer mixer;
    std::vector<AudioMixer::VoiceId> voices;
    for (float level : {0.3f, 0.2f, 0.1f}) {
        voices.push_back(mixer.CreateVoice());
        mixer.SetClip(voices.back(), ConstantClip(level, 1));
        mixer.Play(voices.back());
    }
    // The sum 0.3 + 0.2 + 0.1 = 0.6 comes out unchanged, since it is below the level where soft
    // clipping begins.
    EXPECT_NEAR(Settled(Render(mixer, 0.05)), 0.6f, 1e-6);

    // Ten loud sines at once: far over full scale, yet never at or past it, and louder stays louder.
    for (int i = 0; i < 10; ++i) {
        voices.push_back(mixer.CreateVoice());
        mixer.SetClip(voices.back(), SineClip(220.0 * (i + 1), 0.9f, 1));
        mixer.Play(voices.back());
    }
    // The three constant voices are still sounding under the sines, because only 0.55 s of their
    // one second is over by the end.
    auto out = Render(mixer, 0.5);
    EXPECT_LT(Peak(out), 1.f);
    EXPECT_GT(Peak(out), 0.95f);

    // The levels must rise from entry to entry, since each result is compared with the one before
    // it. The huge ones check that the curve stays strictly below 1 in float and still does not
    // flatten out.
    std::vector<float> loud = {0.5f, 0.8f, 0.9f, 1.5f, 4.f, 100.f, 1e9f};
    float previous = 0;
    for (float level : loud) {
        // A new mixer for each level keeps the voices of the other levels out of the sum.
        AudioMixer single;
        auto v = single.CreateVoice();
        single.SetClip(v, std::make_shared<engine::AudioClip>("loud", 1, std::vector<float>(Frames(1), level)));
        single.Play(v);
        const float settled = Settled(Render(single, 0.05));
        EXPECT_LT(settled, 1.f) << level;
        EXPECT_GT(settled, previous) << level;
        if (level <= 0.8f) {
            EXPECT_NEAR(settled, level, 1e-6) << "untouched below the knee";
        }
        previous = settled;
    }
}

TEST(AudioMixer, StartsStopsAndRestartsRampInsteadOfClicking) {
    AudioMixer mixer;
    auto voice = mixer.CreateVoice();
    mixer.SetClip(voice, ConstantClip(0.8f, 1));
    mixer.Play(voice);
    auto out = Render(mixer, 0.05);
    // The clip begins at 0.8, so a first sample near zero shows the ramp at work.
    EXPECT_LT(out[0], 0.01f);
    EXPECT_LT(LargestJump(out), 0.01f);

    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice)) << "stopped at once, though the sound fades";
    EXPECT_EQ(mixer.Time(voice), 0);
    out = Render(mixer, 0.05);
    // The fade starts from the level that was sounding, 0.8. A drop to zero at this point would be
    // the click that the fade is there to avoid.
    EXPECT_GT(out[0], 0.7f);
    EXPECT_LT(LargestJump(out), 0.01f);
    EXPECT_EQ(Settled(out), 0.f);

    // Restarting a playing voice crossfades the old sound into the new start.
    mixer.Play(voice);
    Render(mixer, 0.05);
    mixer.Play(voice);
    out = Render(mixer, 0.05);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // Only the 0.05 s since the second Play count. Without the restart the time would be 0.1.
    EXPECT_NEAR(mixer.Time(voice), 0.05, 1e-9);
    EXPECT_LT(LargestJump(out), 0.01f);

    // Destroying a sounding voice fades it too.
    mixer.DestroyVoice(voice);
    out = Render(mixer, 0.05);
    EXPECT_LT(LargestJump(out), 0.01f);
    EXPECT_EQ(Settled(out), 0.f);
    // The id of a destroyed voice can still be asked about, and answers that it is not playing.
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(AudioMixer, WithoutAListenerNothingIsHeardButTimeGoesOn) {
    AudioMixer mixer;
    auto voice = mixer.CreateVoice();
    mixer.SetClip(voice, ConstantClip(0.5f, 1));
    mixer.Play(voice);
    Render(mixer, 0.05);
    mixer.SetAudible(false);
    auto out = Render(mixer, 0.1);
    EXPECT_EQ(Settled(out), 0.f);
    EXPECT_LT(LargestJump(out), 0.01f);
    // 0.05 s audible and 0.1 s inaudible add up to 0.15, so the position moved on in both.
    EXPECT_NEAR(mixer.Time(voice), 0.15, 1e-9);
    mixer.SetAudible(true);
    EXPECT_NEAR(Settled(Render(mixer, 0.05)), 0.5f, 1e-6);
    EXPECT_EQ(mixer.RenderedFrames(), Frames(0.2));
}

// Two mixers given the same calls, one rendering and one only advancing, keep the same voices: a
// clip ends and a stopped voice's fade completes at the same frame, whatever the step, and once both
// render again they sound the same, sample for sample (ramps, fades and loop points carried over).
TEST(AudioMixer, AdvanceMovesVoicesOnExactlyAsRenderDoes) {
    std::vector<float> ramp(Frames(0.03));
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = -0.4f + 0.8f * float(i) / float(ramp.size());
    auto rampClip = std::make_shared<engine::AudioClip>("ramp", 1, ramp);
    auto shortClip = ConstantClip(0.5f, 0.05);
    auto sine = SineClip(220, 0.3f, 0.2);
    for (std::size_t step : {std::size_t{1}, std::size_t{100}, std::size_t{800}, std::size_t{4096}}) {
        AudioMixer rendered, advanced;
        // Both mixers are given the same calls in the same order and are expected to hand out the
        // same ids, so one set of variables, filled twice, serves for both.
        AudioMixer::VoiceId oneShot = 0, loop = 0, stopped = 0;
        for (AudioMixer* mixer : {&rendered, &advanced}) {
            oneShot = mixer->CreateVoice();
            loop = mixer->CreateVoice();
            stopped = mixer->CreateVoice();
            mixer->SetClip(oneShot, shortClip);
            mixer->SetClip(loop, rampClip);
            mixer->SetLoop(loop, true);
            mixer->SetVolume(loop, 0.3f);
            mixer->SetClip(stopped, sine);
            for (auto voice : {oneShot, loop, stopped}) mixer->Play(voice);
        }
        std::vector<float> scratch(step * 2);
        bool changed = false;
        for (std::size_t done = 0; done < Frames(0.15); done += step) {
            // The changes are made once, at the first step boundary at or after 0.02 s. With large
            // steps that is later than 0.02 s, but it is the same frame for both mixers.
            if (!changed && done >= Frames(0.02)) {
                changed = true;
                for (AudioMixer* mixer : {&rendered, &advanced}) {
                    mixer->Stop(stopped);
                    mixer->SetVolume(loop, 0.8f);
                    mixer->SetMasterVolume(0.5f);
                }
            }
            rendered.Render(scratch.data(), step);
            advanced.Advance(step);
            ASSERT_EQ(rendered.IsPlaying(oneShot), advanced.IsPlaying(oneShot)) << "step " << step << " at " << done;
            // Compared without tolerance: the loop position must be the identical number, not
            // merely a close one.
            ASSERT_EQ(rendered.Time(loop), advanced.Time(loop)) << "step " << step << " at " << done;
        }
        EXPECT_FALSE(advanced.IsPlaying(oneShot));
        EXPECT_EQ(rendered.RenderedFrames(), advanced.RenderedFrames());
        // Comparing whole vectors checks every sample for exact equality, after one mixer has
        // rendered all along and the other has only advanced.
        EXPECT_EQ(Render(rendered, 0.01), Render(advanced, 0.01)) << "step " << step;

        // Stopped halfway through a fade-out, then heard: the same tail.
        for (AudioMixer* mixer : {&rendered, &advanced}) mixer->Stop(loop);
        // At most half a ramp passes here, so the fade begun by Stop is still under way when both
        // mixers are heard next.
        rendered.Render(scratch.data(), std::min<std::size_t>(step, AudioMixer::kRampFrames / 2));
        advanced.Advance(std::min<std::size_t>(step, AudioMixer::kRampFrames / 2));
        auto tail = Render(advanced, 0.01);
        EXPECT_EQ(Render(rendered, 0.01), tail) << "step " << step;
        EXPECT_GT(Peak(tail), 0.f) << "the fade was still sounding";
    }
}
