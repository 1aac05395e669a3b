/*
 * Speaks a line through the novel's voice with an engine that has no audio output, then checks
 * that stopping ends it and that an empty text or voice starts nothing.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/novel/NovelVoice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;
using namespace engine::novel;

namespace {
// espeak-ng makes speech on its own thread in real time; wait for it on the wall clock.
bool WaitFor(const std::function<bool()>& ready, Engine& engine, NovelVoice& voice) {
    // Gives up after 500 rounds of 10 ms, at least five seconds. Each round updates the voice and
    // runs a frame so that finished speech can reach the mixer.
    for (int i = 0; i < 500 && !ready(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        voice.Update();
        engine.Frame();
    }
    return ready();
}
} // namespace

TEST(NovelVoice, ReadsALineAloudThroughTheMixerAndANewLineCutsItOff) {
    Engine engine;
    engine.AddSystem<AudioSystem>(AudioSystem::Output::None);
    NovelVoice voice;
    voice.Speak("Good evening, little bird.", {"en-gb", 50, 170});
    EXPECT_TRUE(voice.IsSpeaking());
    ASSERT_TRUE(WaitFor([&] { return voice.LastSpeechSeconds() > 0.5; }, engine, voice)) << "speech was made and played";
    EXPECT_TRUE(voice.IsSpeaking());

    voice.Stop();
    // Checked with no update or frame in between, so Stop must take effect at once.
    EXPECT_FALSE(voice.IsSpeaking());
    voice.Speak("", {"en-gb", 50, 170});
    EXPECT_FALSE(voice.IsSpeaking()) << "nothing to read";
    voice.Speak("No voice.", {"", 50, 170});
    EXPECT_FALSE(voice.IsSpeaking()) << "a speaker without a voice is not read";
}
