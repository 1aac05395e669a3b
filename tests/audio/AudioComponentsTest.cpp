/*
 * Drives audio sources and listeners through a game engine stepped by hand, 1/60 second a frame,
 * so playing times can be worked out from frame counts. The audio system opens no output; tests
 * that need to know what is heard render a short stretch from its mixer and read a level near the
 * end. Constant-level clips make that level a simple product of clip and volume. The last two
 * tests build their own engine, one to see an audio system appear on demand and one to wait for a
 * clip made on a worker.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonFieldReader.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;
using namespace audiotest;

namespace {
class AudioComponents : public ::testing::Test {
protected:
    void SetUp() override { engine.Scenes().CreateScene("Main"); }

    // The level now coming out of the mixer, once its ramps have settled.
    float Heard() {
        // Each call also moves the game on by one frame, so sources advance between two checks.
        engine.Frame();
        auto out = Render(audio.Mixer(), 0.02);
        return out[out.size() - 2];
    }

    // The clip lasts one second, and looping keeps its level steady however many frames a test
    // runs. The object owns the returned source.
    AudioSource* LoopingSource(float level) {
        auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
        source->SetClip(ConstantClip(level, 1));
        source->SetLoop(true);
        source->Play();
        return source;
    }

    // The engine must be declared before the reference below, whose initializer adds the system to
    // it.
    Engine engine{Engine::Options{true, 1.f / 60}};
    AudioSystem& audio = engine.AddSystem<AudioSystem>(AudioSystem::Output::None);
};
} // namespace

TEST_F(AudioComponents, SourcePlaysOnTheFrameClockUntilItsClipEnds) {
    auto* object = GameObject::Create("Sfx");
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(ConstantClip(0.5f, 1));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // 30 frames of 1/60 second make 0.5 s. After 29 more, 0.983 s of the one-second clip have gone
    // and it still plays; two more reach 1.017 s, past the end, and the time returns to zero.
    // Frame 60 itself is not checked, since rounding could tip it either way.
    engine.RunFrames(30);
    EXPECT_NEAR(source->Time(), 0.5f, 1e-3f);
    engine.RunFrames(29);
    EXPECT_TRUE(source->IsPlaying());
    engine.RunFrames(2);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.f);

    source->SetLoop(true);
    source->Play();
    // 150 frames are 2.5 s: two whole rounds of the clip and half of a third.
    engine.RunFrames(150);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.5f, 0.01f);

    // Deactivating the object stops it; a source that is not live does not play.
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioComponents, PlayOnAwakeStartsTheClipWhenTheObjectActivates) {
    auto* object = GameObject::Create("Ambience");
    // The object is switched off before the source is added, so the clip can be set before the
    // source first goes live.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(ConstantClip(0.5f, 1));
    EXPECT_FALSE(source->IsPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());

    // Switching the object off stops the sound, so the final check shows that reactivating neither
    // resumes nor restarts it without the flag.
    source->playOnAwake = false;
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioComponents, OnlyAnEnabledListenerHears) {
    auto* source = LoopingSource(0.5f);
    source->SetVolume(0.5f);
    EXPECT_EQ(Heard(), 0.f) << "no listener yet";

    auto* listener = GameObject::Create("Camera")->AddComponent<AudioListener>();
    // A clip level of 0.5 times a volume of 0.5 gives 0.25.
    EXPECT_NEAR(Heard(), 0.25f, 1e-6);
    listener->SetEnabled(false);
    EXPECT_EQ(Heard(), 0.f);

    // The story scene's listener goes off while a minigame's own listener takes over.
    auto* minigame = GameObject::Create("MinigameCamera");
    minigame->AddComponent<AudioListener>();
    EXPECT_NEAR(Heard(), 0.25f, 1e-6);
    minigame->SetActive(false);
    EXPECT_EQ(Heard(), 0.f);
    listener->SetEnabled(true);
    // The listener is back on, so the silence comes from the mute alone, and a muted source still
    // counts as playing.
    source->SetMute(true);
    EXPECT_EQ(Heard(), 0.f);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioComponents, FieldsComeFromContentWithClipsByName) {
    auto* source = GameObject::Create("Button")->AddComponent<AudioSource>();
    nlohmann::json fields = {{"clip", "click"}, {"volume", 0.25}, {"loop", true}, {"mute", false}, {"playOnAwake", false}};
    // ReadInto returns the list of problems, so an empty one means that each field was accepted,
    // including the clip name, which is resolved to a clip.
    EXPECT_TRUE(JsonFieldReader(fields, nullptr).ReadInto(*source).empty());
    ASSERT_TRUE(source->Clip());
    EXPECT_EQ(source->Clip()->Name(), "click");
    EXPECT_EQ(source->Volume(), 0.25f);
    EXPECT_TRUE(source->Loop());
    EXPECT_FALSE(source->playOnAwake);

    nlohmann::json bad = {{"clip", "no-such-sound"}};
    auto problems = JsonFieldReader(bad, nullptr).ReadInto(*source);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, "clip");
    EXPECT_EQ(problems[0].message, "no audio clip named 'no-such-sound'");
}

TEST(AudioSystem, SourcesWithoutAnAudioSystemGetAHeadlessOne) {
    Engine engine{Engine::Options{true, 1.f / 60}};
    engine.Scenes().CreateScene("Main");
    // The system belongs to an engine, so this holds only if those of earlier tests have gone with
    // their engines.
    ASSERT_EQ(AudioSystem::Current(), nullptr);
    auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
    source->SetClip(ConstantClip(0.5f, 0.5));
    source->Play();
    ASSERT_NE(AudioSystem::Current(), nullptr);
    EXPECT_STREQ(AudioSystem::Current()->BackendName(), "null");
    // The half-second clip takes 30 frames; the 31st carries it past the end.
    engine.RunFrames(31);
    EXPECT_FALSE(source->IsPlaying());
}

// Music named by a sound manager starts once it is made, without holding the frames up.
TEST(AudioSourceLoading, PlayWhenReadyStartsTheClipOnceMadeAndStopCancelsIt) {
    Engine engine{Engine::Options{true, 1.f / 60, true}};
    engine.AddSystem<AudioSystem>(AudioSystem::Output::None);
    engine.Scenes().CreateScene("Main");
    auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
    source->playOnAwake = false;

    source->PlayWhenReady("story_playful");
    EXPECT_TRUE(source->IsPlaying()) << "playing, as far as its owner can tell";
    EXPECT_EQ(source->ClipName(), "story_playful");
    // The clip is made on a worker: frames go on, a millisecond apart, until it plays (a minute at most).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // IsPlaying is already true while the clip is being made, so the wait watches Time, which
    // leaves zero once sound has really started. The loop also ends at the deadline, and the
    // assertion after it tells the two apart.
    while (source->Time() <= 0 && std::chrono::steady_clock::now() < deadline) {
        engine.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(source->Time(), 0);
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_TRUE(source->Clip());
    EXPECT_EQ(source->Clip()->Name(), "story_playful");

    // Once in memory it starts at once; a stop before a clip is made means it never starts.
    source->PlayWhenReady("story_playful");
    EXPECT_TRUE(source->IsPlaying());
    // A new request replaces the clip that is playing. Stop has to cancel the pending start as
    // well, and the frames run afterwards give a late start the chance to show.
    source->PlayWhenReady("story_night");
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    engine.RunFrames(5);
    EXPECT_FALSE(source->IsPlaying());
}
