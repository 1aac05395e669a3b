#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/WavWriter.h"

#include "AudioTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>

using engine::AudioClipLibrary;
using namespace audiotest;

namespace {
// A 16-bit PCM WAV file at `rate` Hz: a quarter-scale 100 Hz sine of `frames` frames.
void WriteWav(const std::filesystem::path& path, int channels, std::uint32_t rate, std::uint32_t frames) {
    std::vector<std::int16_t> samples;
    for (std::uint32_t i = 0; i < frames * channels; ++i)
        samples.push_back(static_cast<std::int16_t>(8192 * std::sin(2 * M_PI * 100.0 * (i / channels) / rate)));
    engine::WavWriter::Write(path, channels, rate, samples);
}
} // namespace

TEST(AudioClipLibrary, FindsRecipesAndWavFilesByName) {
    TempFolder folder;
    std::ofstream(folder.Path() / "home.json") << R"({"name": "Jazz track 130920", "tracks": [{"notes": "C4"}]})";
    std::ofstream(folder.Path() / "click.json") << R"({"tracks": [{"notes": "C6:0.1"}]})";
    std::ofstream(folder.Path() / "broken.json") << R"({"tracks": [{"notes": "Q9"}]})";
    std::ofstream(folder.Path() / "notes.txt") << "not a clip";
    WriteWav(folder.Path() / "shutter.wav", 2, 22050, 22050);

    AudioClipLibrary library(folder.Path());
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"Jazz track 130920", "broken", "click", "shutter"}));
    auto home = library.Get("Jazz track 130920");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->Name(), "Jazz track 130920");
    EXPECT_EQ(library.Get("Jazz track 130920"), home) << "made once, then kept";
    ASSERT_TRUE(library.Get("click"));

    auto wav = library.Get("shutter");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->Channels(), 2);
    EXPECT_NEAR(wav->Length(), 1.0, 0.001) << "resampled to the engine's rate";
    EXPECT_NEAR(Peak(wav->Samples()), 0.25, 0.005);

    EXPECT_EQ(library.Get("broken"), nullptr);
    EXPECT_EQ(library.Get("home"), nullptr) << "known by its recipe's name only";
}

TEST(AudioClipLibrary, LoadFileNamesTheFileAndField) {
    TempFolder folder;
    const auto broken = folder.Path() / "broken.json";
    std::ofstream(broken) << R"({"tracks": [{"notes": "C4"}, {"notes": "Q9"}]})";
    const auto unparsable = folder.Path() / "unparsable.json";
    std::ofstream(unparsable) << "{\"tracks\": [";
    const auto notWav = folder.Path() / "fake.wav";
    std::ofstream(notWav) << "RIFF but not really";

    const std::pair<std::filesystem::path, std::string> cases[] = {
        {broken, broken.string() + ": tracks[1].notes: unknown note 'Q9'"},
        {unparsable, unparsable.string() + ": not valid JSON"},
        {notWav, notWav.string() + ": cannot read WAV"},
        {folder.Path() / "missing.json", (folder.Path() / "missing.json").string() + ": cannot open"},
    };
    for (const auto& [file, message] : cases) {
        try {
            AudioClipLibrary::LoadFile(file);
            ADD_FAILURE() << "loaded " << file;
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(message)) << e.what();
        }
    }
}
