// Every clip the game ships: it makes, stays under full scale, is loud enough and no louder than its
// neighbours, and starts, ends and loops without a click.
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/ClipLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

using engine::AudioClipLibrary;
using engine::ClipLevels;

namespace {
namespace fs = std::filesystem;

std::vector<fs::path> ClipFiles() {
    std::vector<fs::path> files;
    for (const char* folder : {LUMIVALE_CONTENT "/audio", LUMIVALE_CONTENT "/video/music"})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".json" || entry.path().extension() == ".wav") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Music plays under everything else: one loudness for every piece, quieter than the effects' peaks;
// ambiences (amb_*) lie quieter still, under the music.
constexpr double kMusicRmsDb[] = {-23, -17};
constexpr double kAmbienceRmsDb[] = {-30, -22};
constexpr float kLoudestSample = 0.96f;

class ContentClip : public testing::TestWithParam<fs::path> {};
} // namespace

TEST_P(ContentClip, MakesALevelClipWithoutClicks) {
    const auto clip = AudioClipLibrary::LoadFile(GetParam());
    ASSERT_GT(clip->Frames(), 0u);
    const auto levels = ClipLevels::Of(*clip);
    EXPECT_LE(levels.peak, kLoudestSample);
    EXPECT_GT(levels.peak, 0.2f) << "too quiet to hear over the music";
    EXPECT_FALSE(levels.Clicks()) << "edge step " << levels.edgeStep << " against " << levels.stepsBeside << " beside it";
    if (clip->Length() > 20) {
        const double* band = GetParam().stem().string().starts_with("amb_") ? kAmbienceRmsDb : kMusicRmsDb;
        EXPECT_GE(ClipLevels::Decibels(levels.rms), band[0]);
        EXPECT_LE(ClipLevels::Decibels(levels.rms), band[1]);
    } else {
        EXPECT_FALSE(clip->SeamlessLoop()) << "effects do not loop";
    }
}

INSTANTIATE_TEST_SUITE_P(Content, ContentClip, testing::ValuesIn(ClipFiles()), [](const testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.parent_path().filename().string() + "_" + info.param.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// The names the scenes and sound managers look clips up by.
TEST(ContentClips, EveryClipTheGameNamesIsThere) {
    AudioClipLibrary library(LUMIVALE_CONTENT "/audio");
    const auto names = library.Names();
    for (const char* name : {"LogIn_BGM", "Jazz track 130920", "flight_theme", "flight_dusk", "flight_heart_sky", "flight_subway",
                             "flight_magic_sky", "endless_tailwind", "endless_starlight", "endless_skyline", "RWK_Balcony",
                             "RWK_Trampoline", "story_morning", "story_home", "story_town", "story_festival", "story_night",
                             "story_tension", "story_sadness", "story_wonder", "story_playful", "story_triumph", "amb_birds",
                             "amb_crowd", "amb_night", "amb_rain", "amb_water"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    // The song minigames end when their song's words run out; the story scene cuts them off at 90 and
    // 70 seconds, so each song ends, unlooped, a little before.
    const std::pair<const char*, double> songs[] = {{"RWK_Balcony", 90}, {"RWK_Trampoline", 70}};
    for (const auto& [name, limit] : songs) {
        auto song = library.Get(name);
        ASSERT_TRUE(song) << name;
        EXPECT_FALSE(song->SeamlessLoop()) << name;
        EXPECT_LT(song->Length(), limit - 2) << name;
        EXPECT_GT(song->Length(), limit - 12) << name;
    }
}
