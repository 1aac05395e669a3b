/*
 * Checks how clips are found, built and cached, starting from JSON recipes and WAV files written
 * into a temporary folder. The lookup tests ask a library for clips by name, or load one file
 * directly and compare the error text. The cache tests go through jobs: a load returns one, Finish
 * completes it, and the job then tells its clip and whether that came from disk. They share the
 * process-wide disk cache, which the fixture opens before each test and closes after it.
 */
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/WavWriter.h"
#include "engine/platform/DiskCache.h"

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
    // Samples are interleaved: the integer division i / channels gives the frame, so with two
    // channels i = 6 and i = 7 both take frame 3 and the channels match. An amplitude of 8192 out
    // of 32768 is the 0.25 that the peak check expects.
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
    // Well-formed JSON with an unknown note: its name is still listed, but asking for the clip
    // gives null.
    std::ofstream(folder.Path() / "broken.json") << R"({"tracks": [{"notes": "Q9"}]})";
    std::ofstream(folder.Path() / "notes.txt") << "not a clip";
    WriteWav(folder.Path() / "shutter.wav", 2, 22050, 22050);

    AudioClipLibrary library(folder.Path());
    // Sorted by character code, so the capital J comes before the lowercase names. A recipe's own
    // name field replaces its file name, and a recipe without one goes by the file's stem.
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"Jazz track 130920", "broken", "click", "shutter"}));
    auto home = library.Get("Jazz track 130920");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->Name(), "Jazz track 130920");
    EXPECT_EQ(library.Get("Jazz track 130920"), home) << "made once, then kept";
    ASSERT_TRUE(library.Get("click"));

    auto wav = library.Get("shutter");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->Channels(), 2);
    // A change of rate may alter the frame count but not the length: 22050 frames at 22050 Hz stay
    // one second.
    EXPECT_NEAR(wav->Length(), 1.0, 0.001) << "resampled to the engine's rate";
    EXPECT_NEAR(Peak(wav->Samples()), 0.25, 0.005);

    EXPECT_EQ(library.Get("broken"), nullptr);
    EXPECT_EQ(library.Get("home"), nullptr) << "known by its recipe's name only";
}

TEST(AudioClipLibrary, LoadFileNamesTheFileAndField) {
    TempFolder folder;
    const auto broken = folder.Path() / "broken.json";
    // The first track is valid, so the error has to point past it, at tracks[1] counted from zero.
    std::ofstream(broken) << R"({"tracks": [{"notes": "C4"}, {"notes": "Q9"}]})";
    const auto unparsable = folder.Path() / "unparsable.json";
    std::ofstream(unparsable) << "{\"tracks\": [";
    const auto notWav = folder.Path() / "fake.wav";
    std::ofstream(notWav) << "RIFF but not really";

    const std::pair<std::filesystem::path, std::string> cases[] = {
        {broken, broken.string() + ": tracks[1].notes: unknown note 'Q9'"},
        {unparsable, unparsable.string() + ": malformed JSON"},
        {notWav, notWav.string() + ": cannot read WAV"},
        {folder.Path() / "missing.json", (folder.Path() / "missing.json").string() + ": cannot open"},
    };
    for (const auto& [file, message] : cases) {
        // A load that returns is recorded without ending the loop, so the remaining cases still
        // run. Just the start of the text is compared, which leaves room for further detail after
        // it.
        try {
            AudioClipLibrary::LoadFile(file);
            ADD_FAILURE() << "loaded " << file;
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(message)) << e.what();
        }
    }
}

namespace {
// A recipe of `seconds` of one held note (mono, tempo 60: a beat is a second).
std::string HeldNote(const std::string& note, int seconds) {
    // HeldNote("A4", 2) gives tempo 60, beats 2 and the notes "A4:2", so the one note fills the
    // whole clip.
    return R"({"tempo": 60, "beats": )" + std::to_string(seconds) + R"(, "tracks": [{"wave": "triangle", "notes": ")" + note +
           ":" + std::to_string(seconds) + R"("}]})";
}

std::shared_ptr<const engine::AudioClip> Made(const std::shared_ptr<engine::ClipJob>& job) {
    // ASSERT_TRUE cannot be used in a function that returns a value, hence an expectation plus an
    // early return that keeps Finish off a null job.
    EXPECT_TRUE(job);
    if (!job) return nullptr;
    job->Finish();
    return job->Clip();
}

// Each simulated run builds a temporary library that is gone when LoadInNewRun returns, so nothing
// but the disk cache can carry a clip to the next run, and the job has to outlive its library.
class ClipCacheTest : public ::testing::Test {
protected:
    void SetUp() override { engine::DiskCache::Shared().Open(folder.Path() / "cache"); }
    void TearDown() override { engine::DiskCache::Shared().Close(); }
    // The clips folder must exist first, as ofstream creates no directories and would fail
    // silently. The temporary stream closes at the end of the statement, so the text is on file
    // before the next load.
    void WriteRecipe(const std::string& text) { std::ofstream(folder.Path() / "clips" / "theme.json") << text; }
    // A library as a new run of the program has it.
    std::shared_ptr<engine::ClipJob> LoadInNewRun() { return AudioClipLibrary(folder.Path() / "clips").Load("theme"); }

    TempFolder folder;
};
} // namespace

TEST_F(ClipCacheTest, ACachedClipIsTheSameSoundAndAChangedRecipeIsRenderedAgain) {
    std::filesystem::create_directories(folder.Path() / "clips");
    WriteRecipe(R"({"loop": true, "beats": 4, "tracks": [{"wave": "fm", "pan": 0.5, "notes": "C4 E4 G4 C5"}]})");
    auto fresh = LoadInNewRun();
    ASSERT_TRUE(Made(fresh));
    EXPECT_FALSE(fresh->CameFromCache());

    struct Case {
        const char* change;
        std::string recipe;
        bool hit;
    };
    // All cases overwrite the same theme.json. The second also reorders the keys and still has to
    // hit, so an entry is matched by what the recipe says, not by its raw text; changing C5 to D5
    // has to miss.
    const std::vector<Case> cases{
        {"none", R"({"loop": true, "beats": 4, "tracks": [{"wave": "fm", "pan": 0.5, "notes": "C4 E4 G4 C5"}]})", true},
        {"spacing only", R"({ "beats" : 4, "loop" : true,
                             "tracks" : [ { "notes" : "C4 E4 G4 C5", "pan" : 0.5, "wave" : "fm" } ] })", true},
        {"a note", R"({"loop": true, "beats": 4, "tracks": [{"wave": "fm", "pan": 0.5, "notes": "C4 E4 G4 D5"}]})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        WriteRecipe(c.recipe);
        auto job = LoadInNewRun();
        auto clip = Made(job);
        ASSERT_TRUE(clip);
        EXPECT_EQ(job->CameFromCache(), c.hit);
        auto synthesized = AudioClipLibrary::LoadFile(folder.Path() / "clips" / "theme.json");
        EXPECT_EQ(clip->Samples(), synthesized->Samples());
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_EQ(clip->SeamlessLoop(), synthesized->SeamlessLoop());
        EXPECT_EQ(clip->Name(), "theme");
    }
}

TEST_F(ClipCacheTest, ADamagedCachedClipIsRenderedAgainAndRewritten) {
    std::filesystem::create_directories(folder.Path() / "clips");
    WriteRecipe(HeldNote("A4", 2));
    // Plain auto drops any reference, so the samples are kept after the temporary clip pointer is
    // gone.
    const auto expected = Made(LoadInNewRun())->Samples();
    std::filesystem::path file;
    // Keeps the last regular file met, which relies on the one rendered clip having left one file
    // in the cache.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path() / "cache"))
        if (entry.is_regular_file()) file = entry.path();
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 8);
    // The order matters: the first pass meets the shortened entry, renders anew and writes it
    // back, and the second pass proves the rewrite by hitting it.
    for (bool fromCache : {false, true}) {
        auto job = LoadInNewRun();
        EXPECT_EQ(Made(job)->Samples(), expected);
        EXPECT_EQ(job->CameFromCache(), fromCache);
    }
}

TEST_F(ClipCacheTest, LongClipsStayOnlyWhileHeldAndWarmingKeepsThemOnDiskOnly) {
    std::filesystem::create_directories(folder.Path() / "clips");
    std::ofstream(folder.Path() / "clips" / "song.json") << HeldNote("C3", 12);
    std::ofstream(folder.Path() / "clips" / "ding.json") << HeldNote("C6", 1);
    AudioClipLibrary library(folder.Path() / "clips");

    auto warmed = library.Warm("song");
    ASSERT_TRUE(warmed);
    warmed->Finish();
    EXPECT_FALSE(warmed->Clip()) << "ready on disk, not in memory";
    EXPECT_FALSE(library.Resident("song"));
    auto load = library.Load("song");
    EXPECT_TRUE(Made(load));
    EXPECT_TRUE(load->CameFromCache());

    // Both load and song hold the clip here, so both must let go before it can leave memory.
    auto song = library.Get("song");
    EXPECT_EQ(library.Get("song"), song);
    load.reset();
    song.reset();
    EXPECT_FALSE(library.Resident("song")) << "a long piece goes once nobody holds it";
    // The returned pointer is dropped at once, so the library itself must be what keeps the
    // one-second clip.
    library.Get("ding");
    EXPECT_TRUE(library.Resident("ding")) << "a short one is kept";

    // Without a cache, warming has nowhere to keep it but in the job.
    engine::DiskCache::Shared().Close();
    // The song is neither in memory nor reachable on disk at this point, so Get can return the
    // same pointer just by finding the clip that the job holds. TearDown closes the cache a second
    // time, which Close has to allow.
    auto held = library.Warm("song");
    EXPECT_TRUE(Made(held));
    EXPECT_EQ(library.Get("song"), held->Clip());
}
