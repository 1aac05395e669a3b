/*
 * Builds clips from JSON recipes and measures whether they sound as written. A recipe goes through
 * ClipRecipe::FromJson, which checks it, and then ClipSynthesizer::Synthesize, which makes the
 * samples. The tests work out from tempo and beats when a note must sound, then look at peak,
 * loudness or pitch in that window. Windows usually stay clear of note edges, where attacks and
 * releases would disturb the measurement. Note names and the error texts for bad recipes are
 * checked as well.
 */
#include "engine/audio/ClipLevels.h"
#include "engine/audio/ClipSynthesizer.h"
#include "engine/audio/NoteNames.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

using engine::ClipRecipe;
using engine::ClipSynthesizer;
using nlohmann::json;
using namespace audiotest;

namespace {
// Parses and synthesizes in one go, so an exception from either step reaches the test. The name
// given here becomes the clip's name.
std::shared_ptr<engine::AudioClip> Make(const json& recipe) { return ClipSynthesizer::Synthesize(ClipRecipe::FromJson(recipe, "test")); }

// Upward zero crossings per second of a mono clip between two times.
double Frequency(const engine::AudioClip& clip, double from, double to) {
    // Counts each cycle once, where the wave passes from below zero to zero or above. A440 over
    // 0.8 s has 352 crossings, and one more or less shifts the result by 1.25 Hz, so callers need
    // a tolerance of that order.
    int crossings = 0;
    for (std::size_t i = Frames(from) + 1; i < Frames(to); ++i)
        if (clip.Sample(i - 1, 0) < 0 && clip.Sample(i, 0) >= 0) ++crossings;
    return crossings / (to - from);
}
} // namespace

TEST(NoteNames, NamesGiveMidiNumbersAndFrequencies) {
    // The octave number belongs to the letter, before the accidental is applied: B#3 is one above
    // B3 (59) and so equals C4, 60. C-1 and G9 are the two ends of the range, 0 and 127.
    const std::pair<const char*, int> notes[] = {{"A4", 69}, {"C4", 60}, {"C#4", 61}, {"Db4", 61}, {"B#3", 60},
                                                 {"Bb3", 58}, {"C-1", 0},  {"G9", 127},  {"e2", 40}};
    for (const auto& [name, midi] : notes) EXPECT_EQ(engine::ParseNoteName(name), midi) << name;
    // C10 would be 132 and C-2 would be -12, both outside 0 to 127. The others lack a letter or an
    // octave, use an unknown letter or have something left over.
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
    // A sine's RMS is its amplitude divided by the square root of two, here about 0.354. The
    // window leaves out the attack and the release.
    EXPECT_NEAR(Rms(samples, Frames(0.1), Frames(0.9)), 0.5 / std::sqrt(2.0), 0.002);
    EXPECT_NEAR(Frequency(*clip, 0.1, 0.9), 440, 2);
    EXPECT_LT(std::fabs(samples.front()), 0.01f);
    EXPECT_LT(std::fabs(samples.back()), 0.001f);
    // This window is the second half of the 0.1 s release.
    EXPECT_LT(Rms(samples, Frames(1.05), Frames(1.1)), 0.5 * Rms(samples, Frames(0.1), Frames(0.9))) << "released toward silence";
}

TEST(ClipSynthesizer, NotesChordsRestsPatternsAndRepeatsFollowTheBeat) {
    // At 60 bpm a beat is one second, so beats read as times. Pattern A fills beat 0 to 1 with
    // half a note and half a rest, the chord beat 1 to 2, and the repeat makes it four beats.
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
    // Each chord note reaches 0.2 x 0.5 = 0.1, so a peak above 0.2 needs all three together.
    EXPECT_GT(Peak(s, Frames(1), Frames(2)), 0.2) << "three voices at half velocity add up";
    EXPECT_NEAR(Peak(s, Frames(4.1), Frames(4.9)), 0.1, 0.001);
}

TEST(ClipSynthesizer, LoopingRecipeIsExactlyItsBeatsAndWrapsItsTails) {
    // Four beats at 120 bpm are two seconds. The note fills the last half second, so its whole
    // release of 0.5 s falls past the end and has to be added at the start.
    auto clip = Make({{"tempo", 120},
                      {"beats", 4},
                      {"loop", true},
                      {"tracks", {{{"wave", "sine"}, {"volume", 0.5}, {"envelope", {{"release", 0.5}}}, {"notes", "r:3 E4:1"}}}}});
    EXPECT_EQ(clip->Frames(), Frames(2));
    EXPECT_TRUE(clip->SeamlessLoop());
    // The last note's release sounds at the start, running on from the end.
    EXPECT_GT(Peak(clip->Samples(), 0, Frames(0.2)), 0.2f);
    // When the clip loops, the last sample is followed by the first, so the two must lie close
    // together.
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
    // Normalising uses one gain for both channels: only the louder one reaches 0.8, and the
    // balance set by the pans is kept.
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
    // In these braces nlohmann::json makes an object of a list whose elements are all pairs
    // beginning with a string, and an array of any other. The doubled braces are therefore part of
    // the data. Fields are named by their path, with tracks counted from zero. In the
    // transposition case C9 is 120, and 12 more gives 132, past the highest note 127.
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
        {{{"tracks", {{{"wave", "fm"}, {"fm", {{"ratio", 0}}}, {"notes", "C4"}}}}}, "tracks[0].fm.ratio: must be between"},
        {{{"tracks", {{{"echo", {{"feedback", 0.5}}}, {"notes", "C4"}}}}}, "tracks[0].echo.beats: is missing"},
        {{{"tracks", {{{"envelope", {{"curve", "log"}}}, {"notes", "C4"}}}}}, "tracks[0].envelope.curve: unknown curve 'log'"},
        {{{"patterns", {{"A", "C4"}}}, {"tracks", {{{"notes", {"@A+x"}}}}}}, "tracks[0].notes: bad transposition in '@A+x'"},
        {{{"patterns", {{"A", "C9"}}}, {"tracks", {{{"notes", {"@A+12"}}}}}}, "patterns.A: 'C9' transposed is out of range"},
        {{{"swing", 0.9}, {"tracks", {{{"notes", "C4"}}}}}, "swing: must be between 0.5 and 0.75"},
        {{{"peak", 0.5}, {"rms", 0.1}, {"tracks", {{{"notes", "C4"}}}}}, "rms: give either peak or rms"},
    };
    for (const auto& [recipe, message] : cases) {
        try {
            ClipRecipe::FromJson(recipe, "bad");
            // Records the failure without leaving the loop, so the remaining recipes are still
            // tried.
            ADD_FAILURE() << "accepted " << recipe.dump();
        } catch (const std::runtime_error& e) {
            // Only the beginning is compared, which lets entries such as "tempo: must be between"
            // leave out the limits.
            EXPECT_TRUE(std::string(e.what()).starts_with(message)) << e.what() << "\nexpected: " << message;
        }
    }
    // Too long to make: refused rather than filling memory.
    EXPECT_THROW(Make({{"tempo", 1}, {"tracks", {{{"notes", "C4:20"}}}}}), std::runtime_error);
}

namespace {
// The fundamental of a stretch of a mono clip near `expected`, from its strongest autocorrelation
// within 15 % of that.
double Pitch(const engine::AudioClip& clip, double from, double to, double expected) {
    std::vector<double> x;
    for (std::size_t i = Frames(from); i < Frames(to); ++i) x.push_back(clip.Sample(i, 0));
    // Multiplies the stretch by a copy of itself moved by `lag` samples. The sum is largest when
    // the shift equals a whole period and the peaks line up.
    auto correlation = [&](std::size_t lag) {
        double sum = 0;
        for (std::size_t i = 0; i + lag < x.size(); ++i) sum += x[i] * x[i + lag];
        return sum;
    };
    // The shortest lag belongs to the highest pitch. For 440 Hz the search runs from 506 Hz down
    // to 374 Hz, which keeps out the lag of two periods, whose correlation can be just as strong.
    std::size_t best = static_cast<std::size_t>(kRate / (1.15 * expected));
    for (std::size_t lag = best; lag < kRate / (0.85 * expected); ++lag)
        if (correlation(lag) > correlation(best)) best = lag;
    // A period is rarely a whole number of samples, so a parabola through the best lag and its two
    // neighbours gives the fraction. With 8, 10 and 9 the correction is 0.5 x (8 - 9) / (8 - 20 +
    // 9), about 0.17 of a sample toward the larger neighbour.
    const double before = correlation(best - 1), at = correlation(best), after = correlation(best + 1);
    return kRate / (static_cast<double>(best) + 0.5 * (before - after) / (before - 2 * at + after));
}

// The track is taken by value, so the caller's JSON stays as it was. Any notes or volume already
// in it are replaced, and the tempo makes one beat one second.
json Instrument(json track, const std::string& notes) {
    track["notes"] = notes;
    track["volume"] = 0.5;
    return {{"tempo", 60}, {"tracks", {track}}};
}
} // namespace

TEST(ClipSynthesizer, EveryInstrumentPlaysInTune) {
    const std::pair<const char*, json> instruments[] = {
        {"pluck", {{"wave", "pluck"}, {"pluck", {{"brightness", 0.8}, {"decay", 3}}}}},
        {"soft pluck", {{"wave", "pluck"}, {"pluck", {{"brightness", 0}, {"decay", 3}}}}},
        {"electric piano", {{"wave", "fm"}, {"fm", {{"ratio", 1}, {"index", 3}, {"decay", 0.3}, {"floor", 0.5}}}}},
        {"bell", {{"wave", "fm"}, {"fm", {{"ratio", 2}, {"index", 1.5}}}}},
        {"detuned saw", {{"wave", "saw"}, {"detune", 12}}},
        {"square with vibrato", {{"wave", "square"}, {"vibrato", {{"rate", 10}, {"depth", 0.3}}}}},  // whole cycles in each window
    };
    for (const auto& [name, track] : instruments) {
        // Low, middle and high strings and keys: A2, A4, C6.
        auto clip = Make(Instrument(track, "A2:1 A4:1 C6:1"));
        // Each note lasts a second and is measured from 0.1 to 0.2 s after its start. At 10 Hz the
        // vibrato makes one full cycle in that time, so its rise and fall cancel out.
        EXPECT_NEAR(Pitch(*clip, 0.1, 0.2, 110), 110.0, 0.5) << name;
        EXPECT_NEAR(Pitch(*clip, 1.1, 1.2, 440), 440.0, 2.5) << name;
        EXPECT_NEAR(Pitch(*clip, 2.1, 2.2, 1046.5), 1046.5, 8) << name;
    }
}

TEST(ClipSynthesizer, PluckedStringsAndExponentialEnvelopesDieAway) {
    // A string set to fall 60 dB in one second is about 30 dB down half a second in.
    auto pluck = Make(Instrument({{"wave", "pluck"}, {"pluck", {{"decay", 1}}}}, "A3:2"));
    // The loudness just after the pluck is the reference. -30 dB means the later window has about
    // 3 % of this amplitude.
    const double start = Rms(pluck->Samples(), Frames(0), Frames(0.05));
    const double half = Rms(pluck->Samples(), Frames(0.5), Frames(0.55));
    EXPECT_NEAR(20 * std::log10(half / start), -30, 6);
    // An exponential decay to silence over a second: -30 dB at half a second, where a linear one is at half level.
    auto struck = Make(Instrument({{"envelope", {{"attack", 0.001}, {"decay", 1}, {"sustain", 0}, {"curve", "exponential"}}}}, "A4:2"));
    // The first window opens when the attack of 0.001 s is over. Both windows are 0.02 s long, so
    // they hold the same number of cycles and can be compared.
    EXPECT_NEAR(20 * std::log10(Rms(struck->Samples(), Frames(0.49), Frames(0.51)) / Rms(struck->Samples(), Frames(0.001), Frames(0.021))), -30, 2);
    EXPECT_LT(std::fabs(struck->Samples().back()), 1e-4f);
}

TEST(ClipSynthesizer, SwingTranspositionEchoAndRoom) {
    // At 60 bpm with a swing of 0.75 the off-beat eighth starts at 0.75 s instead of 0.5 s.
    auto swung = Make({{"tempo", 60}, {"swing", 0.75}, {"patterns", {{"A", "A4:0.5 r:0.5"}}},
                       {"tracks", {{{"volume", 0.5}, {"envelope", {{"release", 0.01}}}, {"notes", {"r:0.5", "A4:0.5", "@A+12"}}}}}});
    EXPECT_EQ(Peak(swung->Samples(), 0, Frames(0.74)), 0.f);
    EXPECT_GT(Peak(swung->Samples(), Frames(0.76), Frames(0.99)), 0.4f);
    EXPECT_NEAR(Pitch(*swung, 1.05, 1.25, 880), 880, 5) << "the pattern an octave up";

    // One echo after half a beat at 0.4, the next at 0.4 x 0.5.
    auto echoed = Make(Instrument({{"echo", {{"beats", 0.5}, {"feedback", 0.5}, {"level", 0.4}}}, {"envelope", {{"release", 0.01}}}}, "A4:0.2"));
    const auto& e = echoed->Samples();
    // The note of 0.5 returns at 0.5 x 0.4 = 0.2 after half a second, and at half of that, 0.1,
    // after a full second.
    EXPECT_NEAR(Peak(e, Frames(0.55), Frames(0.65)), 0.2, 0.01);
    EXPECT_NEAR(Peak(e, Frames(1.05), Frames(1.15)), 0.1, 0.01);
    // Between the end of the release at 0.21 s and the first echo at 0.5 s nothing may sound.
    EXPECT_EQ(Peak(e, Frames(0.25), Frames(0.45)), 0.f);

    // The room rings on past the last note, in stereo, and a looping recipe's room runs on into its start.
    auto room = Make(Instrument({{"reverb", 0.5}}, "A4:0.5"));
    EXPECT_EQ(room->Channels(), 2);
    EXPECT_GT(room->Length(), 1.0);
    // The clip is stereo, so frame numbers are doubled to give sample positions. The note ended at
    // 0.5 s, which leaves mainly the room in this window.
    EXPECT_GT(Rms(room->Samples(), Frames(0.6) * 2, Frames(0.8) * 2), 0.005);
    EXPECT_LT(std::fabs(room->Samples().back()), 1e-6f);
    // The note stops at beat 3.9 of 4, so nearly all of its reverberation lies beyond the loop's
    // end.
    auto loop = Make({{"tempo", 60}, {"beats", 4}, {"loop", true}, {"tracks", {{{"volume", 0.5}, {"reverb", 0.6}, {"notes", "r:3 A4:0.9"}}}}});
    EXPECT_GT(Rms(loop->Samples(), 0, Frames(0.3) * 2), 0.005) << "the room's tail sounds at the start";
    EXPECT_FALSE(engine::ClipLevels::Of(*loop).Clicks());
}

TEST(ClipSynthesizer, RmsSetsTheLoudnessWithinThePeakLimit) {
    auto steady = Make({{"rms", 0.1}, {"tracks", {{{"volume", 0.9}, {"notes", "A4:4"}}}}});
    EXPECT_NEAR(Rms(steady->Samples()), 0.1, 0.002);
    // A spike in silence would need a huge gain: its peak stops it below full scale.
    auto spiky = Make({{"tempo", 60}, {"rms", 0.3}, {"tracks", {{{"wave", "noise"}, {"volume", 0.5}, {"envelope", {{"release", 0.001}}}, {"notes", "x:0.01 r:4"}}}}});
    // The noise fills about 0.01 s of 4 s, so an overall RMS of 0.3 would need an RMS near 6
    // within the spike. The limit of 0.95 wins, and the small extra allows for float rounding.
    EXPECT_LE(Peak(spiky->Samples()), 0.95f + 1e-5f);
}
