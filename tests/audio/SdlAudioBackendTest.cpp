#include "engine/audio/SdlAudioBackend.h"

#include "engine/audio/AudioClipLibrary.h"

#include "AudioTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

using engine::AudioClipLibrary;
using engine::AudioMixer;
using engine::SdlAudioBackend;
using namespace audiotest;

namespace {
const char* const kSong = "Jazz track 130920";
const char* const kEffects[] = {"click", "coin", "hit", "whoosh", "level_up"};

// The home song looping and every effect at once, all from the first frame.
void StartScene(AudioMixer& mixer, AudioClipLibrary& library) {
    auto song = mixer.CreateVoice();
    mixer.SetClip(song, library.Get(kSong));
    mixer.SetVolume(song, 0.8f);
    mixer.SetLoop(song, true);
    mixer.Play(song);
    for (const char* name : kEffects) {
        auto effect = mixer.CreateVoice();
        mixer.SetClip(effect, library.Get(name));
        mixer.Play(effect);
    }
}

std::vector<float> ReadSamples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}
} // namespace

// SDL's disk driver writes what the device is fed to a file; with no delay it runs as fast as it can.
TEST(SdlAudioBackend, SongAndEffectsReachTheDeviceUnclippedAndLoopWithoutClicks) {
    TempFolder folder;
    const auto file = folder.Path() / "device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);

    AudioClipLibrary library(LUMIVALE_CONTENT_AUDIO);
    auto song = library.Get(kSong);
    ASSERT_TRUE(song);
    EXPECT_NEAR(song->Length(), 60, 5) << "about a minute";
    for (const char* name : kEffects) ASSERT_TRUE(library.Get(name)) << name;

    AudioMixer mixer;
    StartScene(mixer, library);
    const std::size_t loopPoint = song->Frames();
    const std::size_t wanted = loopPoint + Frames(1);
    {
        auto backend = SdlAudioBackend::Open(mixer);
        ASSERT_TRUE(backend);
        EXPECT_STREQ(backend->DriverName(), "disk");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (mixer.RenderedFrames() < wanted && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto written = ReadSamples(file);

    // Length: every frame the mixer made, past the song's loop point.
    ASSERT_GE(mixer.RenderedFrames(), wanted);
    ASSERT_EQ(written.size(), mixer.RenderedFrames() * 2);

    // The device got exactly the mix, sample for sample.
    AudioMixer reference;
    StartScene(reference, library);
    std::vector<float> expected(written.size());
    reference.Render(expected.data(), expected.size() / 2);
    ASSERT_EQ(written, expected);

    // Levels: the effects on top of the song are loud, but soft clipping keeps every sample below full scale.
    EXPECT_LT(Peak(written), 1.f);
    EXPECT_GT(Peak(written, 0, Frames(0.3) * 2), 0.8f);
    const double songRms = Rms(written, Frames(5) * 2, loopPoint * 2);
    EXPECT_GT(songRms, 0.05);
    EXPECT_LT(songRms, 0.3);

    // No clicks: once the effects are over, neighbouring samples never jump far, across the loop point least of all.
    const float body = LargestJump(written, Frames(3), loopPoint - Frames(0.05));
    const float aroundLoop = LargestJump(written, loopPoint - Frames(0.05), loopPoint + Frames(0.05));
    EXPECT_LT(body, 0.1f);
    EXPECT_LT(aroundLoop, 0.1f);
    EXPECT_LE(aroundLoop, body);
}
