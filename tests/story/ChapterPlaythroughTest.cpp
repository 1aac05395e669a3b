// Each chapter of the episode, played from its first line to its end by the real player in the
// story scene's host, the reader tapping on, picking answers and making each gesture the hand shows.
#include "StoryTestSupport.h"

#include "engine/novel/ScriptPlayer.h"

#include <algorithm>
#include <filesystem>

using namespace story_test;

namespace {

// Sorted because a directory is listed in no fixed order, and the check of the first and last
// chapter depends on it. Files with another extension are passed over.
std::vector<std::string> Chapters() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(LUMIVALE_CONTENT_DIR) + "/novel/Scripts"))
        if (entry.path().extension() == ".novel") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ChapterPlaythroughTest : public StoryHostFixture, public testing::WithParamInterface<std::string> {
protected:
    struct Reading {
        // Stays false when the frame limit runs out, which is how a chapter that got stuck is told
        // apart.
        bool ended = false;
        int lines = 0;
    };

    // Reads the chapter as a player would; `answer` picks among the offered choices.
    Reading Read(const std::string& chapter, int answer) {
        Reading reading;
        auto& player = novel->Player();
        Await(player.PreloadAndPlay(chapter));
        bool wasShown = false;
        // At the 0.05 virtual seconds per frame that the test sets, 20000 frames are 1000 seconds
        // of story.
        for (int frame = 0; frame < 20000; ++frame) {
            // Halted alone is not the end: a script waiting for a gesture is halted too and will
            // go on.
            if (!player.IsPlaying() && !player.IsHalted()) {
                reading.ended = true;
                break;
            }
            const bool shown = GuideShown();
            // Acts only on the frame the guide appears. Without wasShown the gesture would be made
            // again on each frame until the guide is gone.
            if (shown && !wasShown) MakeGesture();
            wasShown = shown;
            // The remainder keeps the answer in range: answer 1 picks the second of two choices,
            // but the first where only one is offered.
            if (!player.Choices().empty()) player.Choose(answer % static_cast<int>(player.Choices().size()));
            else if (player.WaitingForReader()) {
                ++reading.lines;
                player.Advance();
            }
            engine.RunFrames(1);
        }
        // Clears the player's state, so the second reading of the same chapter starts afresh.
        Await(novel->ResetState());
        return reading;
    }

    void MakeGesture() {
        const engine::Vec3 start = guide->start, end = guide->end;
        switch (guide->guideState) {
        case GUIDESTATE::Touch: Input().Tap(Screen(start.x, start.y)); break;
        case GUIDESTATE::Drag: Input().Drag(Screen(start.x, start.y), Screen(end.x, end.y), 0.3f); break;
        // The fingers close by 200 pixels, well over the 100 that a pinch needs. Opening uses the
        // same distance.
        case GUIDESTATE::PinchIn: Input().Pinch(Screen(start.x, start.y), 420, 220, 0.4f); break;
        case GUIDESTATE::PinchOut: Input().Pinch(Screen(start.x, start.y), 220, 420, 0.4f); break;
        }
    }
};

TEST_P(ChapterPlaythroughTest, PlaysToItsEndWithItsGesturesMade) {
    engine.SetVirtualFrameSeconds(0.05f);
    // Two readings, so that both sides of a two-way choice are played.
    for (int answer : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "answer " << answer);
        // A new capture for each reading, so a warning is reported under the answer that caused
        // it.
        LogCapture chapterLog;
        const Reading reading = Read(GetParam(), answer);
        EXPECT_TRUE(reading.ended) << "the chapter did not reach its end";
        EXPECT_FALSE(chapterLog.Has(spdlog::level::warn, "")) << "the chapter logged a warning or an error";
        EXPECT_FALSE(GuideShown()) << "a gesture was left waiting";
        EXPECT_GT(reading.lines, 0);
    }
}

// The chapter's name becomes the test's name, which allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Episode1, ChapterPlaythroughTest, testing::ValuesIn(Chapters()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// Guards the list that the playthroughs are made from: a chapter that went missing would otherwise
// just not be tested.
TEST(Episode1Chapters, AreThePrologueAndThirtySixChapters) {
    const auto chapters = Chapters();
    ASSERT_EQ(chapters.size(), 37u);
    EXPECT_EQ(chapters.front(), "EP01000");
    EXPECT_EQ(chapters.back(), "EP01036");
}

} // namespace
