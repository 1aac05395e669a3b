#include "engine/audio/ClipSynthesizer.h"
#include "engine/audio/NoteNames.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

using engine::ClipRecipe;
using engine::ClipSynthesizer;
using nlohmann::json;
using namespace audiotest;

namespace {
std::shared_ptr<engine::AudioClip> Make(const json& recipe) { return ClipSynthesizer::Synthesize(ClipRecipe::FromJson(recipe, "test")); }

// Upward zero crossings per second of a mono clip between two times.
double Frequency(const engine::AudioClip& clip, double from, double to) {
    int crossings = 0;
    for (std::size_t i = Frames(from) + 1; i < Frames(to); ++i)
        if (clip.Sample(i - 1, 0) < 0 && clip.Sample(i, 0) >= 0) ++crossings;
    return crossings / (to - from);
}
} // namespace

TEST(NoteNames, NamesGiveMidiNumbersAndFrequencies) {
    const std::pair<const char*, int> notes[] = {{"A4", 69}, {"C4", 60}, {"C#4", 61}, {"Db4", 61}, {"B#3", 60},
                                                 {"Bb3", 58}, {"C-1", 0},  {"G9", 127},  {"e2", 40}};
    for (const auto& [name, midi] : notes) EXPECT_EQ(engine::ParseNoteName(name), midi) << name;
    for (const char* bad : {"", "H4", "C", "C10", "C-2", "4", "C#", "A4x"}) EXPECT_FALSE(engine::ParseNoteName(bad)) << bad;
    EXPECT_DOUBLE_EQ(engine::NoteFrequency(69), 440.0);
    EXPECT_NEAR(engine::NoteFrequency(60), 261.6256, 1e-3);
}

TEST(ClipSynthesizer, ToneHasTheRecipesLengthLevelAndPitch) {
    // Two beats at 120 bpm: one second held, then the release.
    auto clip = Make({{"tempo", 120},
                      {"tracks", {{{"wave", "sine"}, {"volume", 0.5}, {"envelope", {{"attack", 0.01}, {"release", 0.1}}}, {"notes", "A4:2"}}}}});
    EXPECT_EQ(clip->Name(), "test");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frames(), Frames(1.1));
    const auto& samples = clip->Samples();
    EXPECT_NEAR(Peak(samples), 0.5, 0.001);
    EXPECT_NEAR(Rms(samples, Frames(0.1), Frames(0.9)), 0.5 / std::sqrt(2.0), 0.002);
    EXPECT_NEAR(Frequency(*clip, 0.1, 0.9), 440, 2);
    EXPECT_LT(std::fabs(samples.front()), 0.01f);
    EXPECT_LT(std::fabs(samples.back()), 0.001f);
    EXPECT_LT(Rms(samples, Frames(1.05), Frames(1.1)), 0.5 * Rms(samples, Frames(0.1), Frames(0.9))) << "released toward silence";
}

TEST(ClipSynthesizer, NotesChordsRestsPatternsAndRepeatsFollowTheBeat) {
    auto clip = Make({{"tempo", 60},
                      {"patterns", {{"A", "C4:0.5 r:0.5"}}},
                      {"tracks",
                       {{{"wave", "triangle"}, {"volume", 0.2}, {"envelope", {{"release", 0}}}, {"repeat", 2}, {"notes", {"@A", "C4+E4+G4:1*0.5"}}},
                        {{"wave", "square"}, {"volume", 0.1}, {"start", 4}, {"notes", "A3:1"}}}}});
    // Two rounds of (half a beat, a rest, a chord) end at beat 4; the second track plays beat 4 to 5.
    EXPECT_NEAR(clip->Length(), 5.02, 1e-3);
    const auto& s = clip->Samples();
    EXPECT_NEAR(Peak(s, Frames(0), Frames(0.5)), 0.2, 0.01);
    EXPECT_EQ(Peak(s, Frames(0.52), Frames(1)), 0.f) << "the rest is silent";
    EXPECT_GT(Peak(s, Frames(1), Frames(2)), 0.2) << "three voices at half velocity add up";
    EXPECT_NEAR(Peak(s, Frames(4.1), Frames(4.9)), 0.1, 0.001);
}

TEST(ClipSynthesizer, LoopingRecipeIsExactlyItsBeatsAndWrapsItsTails) {
    auto clip = Make({{"tempo", 120},
                      {"beats", 4},
                      {"loop", true},
                      {"tracks", {{{"wave", "sine"}, {"volume", 0.5}, {"envelope", {{"release", 0.5}}}, {"notes", "r:3 E4:1"}}}}});
    EXPECT_EQ(clip->Frames(), Frames(2));
    EXPECT_TRUE(clip->SeamlessLoop());
    // The last note's release sounds at the start, running on from the end.
    EXPECT_GT(Peak(clip->Samples(), 0, Frames(0.2)), 0.2f);
    EXPECT_LT(std::fabs(clip->Samples().back() - clip->Samples().front()), 0.05f);
}

TEST(ClipSynthesizer, PanMakesStereoAndPeakNormalises) {
    auto clip = Make({{"peak", 0.8},
                      {"tracks", {{{"wave", "sine"}, {"volume", 0.1}, {"pan", 1}, {"notes", "C5"}},
                                  {{"wave", "noise"}, {"volume", 0.05}, {"pan", -0.5}, {"filter", {{"type", "lowpass"}, {"cutoff", 500}, {"to", 4000}}}, {"notes", "x"}}}}});
    ASSERT_EQ(clip->Channels(), 2);
    std::vector<float> left, right;
    for (std::size_t i = 0; i < clip->Frames(); ++i) {
        left.push_back(clip->Sample(i, 0));
        right.push_back(clip->Sample(i, 1));
    }
    EXPECT_NEAR(std::max(Peak(left), Peak(right)), 0.8f, 1e-5);
    // The sine is hard right; the noise leans left, half of it still on the right.
    EXPECT_GT(Peak(right), Peak(left));
    EXPECT_GT(Peak(left), 0.f);
    // Noise is the same on every load.
    EXPECT_EQ(clip->Samples(), Make({{"peak", 0.8},
                                     {"tracks", {{{"wave", "sine"}, {"volume", 0.1}, {"pan", 1}, {"notes", "C5"}},
                                                 {{"wave", "noise"}, {"volume", 0.05}, {"pan", -0.5}, {"filter", {{"type", "lowpass"}, {"cutoff", 500}, {"to", 4000}}}, {"notes", "x"}}}}})
                                   ->Samples());
}

TEST(ClipRecipe, BadRecipesNameTheFieldAtFault) {
    const std::pair<json, std::string> cases[] = {
        {json::array(), "recipe: must be a JSON object"},
        {{{"tracks", json::array()}}, "tracks: must be a non-empty list"},
        {{{"tempo", -5}, {"tracks", {{{"notes", "C4"}}}}}, "tempo: must be between"},
        {{{"tracks", {{{"notes", "C4 H4:1"}}}}}, "tracks[0].notes: unknown note 'H4' in 'H4:1'"},
        {{{"tracks", {{{"notes", "C4"}}, {{"wave", "organ"}}}}}, "tracks[1].wave: unknown wave 'organ'"},
        {{{"tracks", {{{"notes", "C4:zero"}}}}}, "tracks[0].notes: bad length in 'C4:zero'"},
        {{{"tracks", {{{"notes", {"@B"}}}}}}, "tracks[0].notes: no pattern named 'B'"},
        {{{"tracks", {{{"envelope", {{"sustain", 2}}}, {"notes", "C4"}}}}}, "tracks[0].envelope.sustain: must be between 0 and 1"},
        {{{"loop", true}, {"tracks", {{{"notes", "C4"}}}}}, "beats: a looping recipe needs its length in beats"},
        {{{"tracks", {{{"pan", "left"}, {"notes", "C4"}}}}}, "tracks[0].pan: must be a number"},
    };
    for (const auto& [recipe, message] : cases) {
        try {
            ClipRecipe::FromJson(recipe, "bad");
            ADD_FAILURE() << "accepted " << recipe.dump();
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(message)) << e.what() << "\nexpected: " << message;
        }
    }
    // Too long to make: refused rather than filling memory.
    EXPECT_THROW(Make({{"tempo", 1}, {"tracks", {{{"notes", "C4:20"}}}}}), std::runtime_error);
}
