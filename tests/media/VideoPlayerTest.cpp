/*
 * Follows a VideoPlayer through whole films on a clock that moves 1/60 s a frame, with no sound
 * output. Play looks the film up at once, so IsPlaying() is right straight after the call, while
 * the start, progress and error events come with later frames. The fixture writes a film of two
 * seconds and notes each start, end and error in `heard`; starts and ends carry their frame
 * number, so tests can compare exact order and timing. Skip raises its end event inside the call.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/VideoPlayer.h"

#include "FilmFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using mediatest::FilmFolder;

namespace {

// A player on the virtual clock (60 frames a second) that writes down what it hears.
class VideoPlayerTest : public ::testing::Test {
protected:
    VideoPlayerTest() {
        // Two seconds are 120 frames; the frame numbers and fractions expected below rest on this
        // length.
        films.Write("short.json", R"({"duration": 2, "music": "tune", "elements": [{"shape": "rect"}]})");
        films.Write("music/tune.json", R"({"tempo": 60, "tracks": [{"notes": "C4:4"}]})");
        engine.Scenes().CreateScene("Main");
        player = GameObject::Create("Player")->AddComponent<VideoPlayer>();
        subscriptions.push_back(player->onStarted.Subscribe([this](VideoPlayer*) {
            heard.push_back("started@" + std::to_string(Time::FrameCount()));
            // A replay begins at 0 again, so without the reset the check that time never goes back
            // would fail on the second run.
            lastSeconds = 0;
        }));
        subscriptions.push_back(player->onProgress.Subscribe([this](VideoPlayer*, float seconds, float fraction) {
            ++progressCount;
            EXPECT_GE(seconds, lastSeconds);
            // Half the seconds, as the film lasts 2 s; a film of another length would fail here.
            EXPECT_NEAR(fraction, seconds / 2, 1e-5);
            lastSeconds = seconds;
            lastFraction = fraction;
        }));
        subscriptions.push_back(player->onEnded.Subscribe([this](VideoPlayer*) { heard.push_back("ended@" + std::to_string(Time::FrameCount())); }));
        subscriptions.push_back(player->onError.Subscribe([this](VideoPlayer*, const std::string& message) { heard.push_back("error: " + message); }));
    }

    // Declared first, so the content folder is set before the engine is built and removed only
    // after the engine is gone.
    FilmFolder films;
    Engine engine{Engine::Options{true, 1.f / 60}};
    AudioSystem& audio = engine.AddSystem<AudioSystem>(AudioSystem::Output::None);
    VideoPlayer* player = nullptr;
    std::vector<std::string> heard;
    int progressCount = 0;
    // Declared after the engine and `heard`, so the subscriptions are destroyed before the things
    // their handlers use.
    std::vector<Subscription> subscriptions;
    float lastSeconds = 0, lastFraction = 0;
};

} // namespace

TEST_F(VideoPlayerTest, AnAddressPlaysItsFilmToTheEndOnTheRealClock) {
    Time::SetTimeScale(0);  // a paused game does not hold the film
    engine.Frame();
    // Nothing has to be fetched: the last part of the address, short, names the film in the
    // folder.
    player->Play("https://cdn.example.com/films/short.json");
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(heard.empty());  // events come from the frame loop

    engine.Frame();  // frame 2: the film's first frame
    EXPECT_EQ(heard, (std::vector<std::string>{"started@2"}));
    ASSERT_TRUE(player->GetComponent<AudioSource>());
    EXPECT_TRUE(player->GetComponent<AudioSource>()->IsPlaying());

    // The first frame shows time 0, so 60 more frames bring the film to 1 s.
    engine.RunFrames(60);
    EXPECT_NEAR(player->Time(), 1, 1e-3);
    EXPECT_NEAR(lastFraction, 0.5f, 1e-3);
    EXPECT_TRUE(player->IsPlaying());

    // The 200 is a limit in frames; 60 are enough to finish the film.
    engine.RunUntil([&] { return !player->IsPlaying(); }, 200);
    // The time scale is static and not part of the fixture, so the test puts it back itself.
    Time::SetTimeScale(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"started@2", "ended@122"}));
    // Frames 2 to 122, both counted: 120 steps of 1/60 s and the first frame at time 0.
    EXPECT_EQ(progressCount, 121);
    EXPECT_FLOAT_EQ(lastFraction, 1);
    EXPECT_EQ(player->LastEndReason(), VideoPlayer::EndReason::Finished);
    EXPECT_FALSE(player->GetComponent<AudioSource>()->IsPlaying());  // the film's music ends with it

    engine.RunFrames(10);  // nothing more
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(VideoPlayerTest, SkipEndsAtOnceAndStopEndsSilently) {
    player->film = "short";
    player->Play();
    engine.RunFrames(30);
    player->Skip();
    // Skip is called between frames, while the counter still stands at 30, so the end carries that
    // number.
    EXPECT_EQ(heard, (std::vector<std::string>{"started@1", "ended@30"}));
    EXPECT_EQ(player->LastEndReason(), VideoPlayer::EndReason::Skipped);
    EXPECT_FALSE(player->IsPlaying());
    player->Skip();  // nothing is playing: nothing happens
    EXPECT_EQ(heard.size(), 2u);

    heard.clear();
    player->Play();
    engine.RunFrames(30);
    player->Stop();
    // Longer than the whole film, so an end event that was merely late would show up.
    engine.RunFrames(200);
    EXPECT_EQ(heard, (std::vector<std::string>{"started@31"}));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Time(), 0.f);

    // Deactivating the object stops the film too.
    heard.clear();
    player->Play();
    engine.Frame();
    player->GetGameObject()->SetActive(false);
    engine.RunFrames(200);
    // 30 frames of the first run, 30 of the second and 200 of waiting make 260, so this start
    // falls on frame 261.
    EXPECT_EQ(heard, (std::vector<std::string>{"started@261"}));
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(VideoPlayerTest, AnUnknownAddressReportsAnErrorAndEnds) {
    films.Write("broken.json", R"({"duration": 2, "elements": [{"id": "x", "shape": "hexagon"}]})");
    struct Case {
        const char* address;
        const char* message;
    };
    // Three ways to fail: an address that names no film, a film that is found but cannot be read,
    // and no address at all.
    for (const Case& c : {Case{"https://youtu.be/dQw4w9WgXcQ", "no film is known for the address"},
                          Case{"https://cdn.example.com/broken.json", "element 'x'"}, Case{"", "no film address or name"}}) {
        heard.clear();
        player->Play(c.address);
        EXPECT_FALSE(player->IsPlaying()) << c.address;
        engine.Frame();
        // Exactly two events, first the error and then the end. No start is reported, so code that
        // waits only for the end still goes on.
        ASSERT_EQ(heard.size(), 2u) << c.address;
        EXPECT_NE(heard[0].find(c.message), std::string::npos) << heard[0];
        EXPECT_EQ(heard[1].rfind("ended@", 0), 0u);
        EXPECT_EQ(player->LastEndReason(), VideoPlayer::EndReason::Failed);
        EXPECT_EQ(progressCount, 0);
    }
}

TEST_F(VideoPlayerTest, HandlersMayRestartOrStopThePlayerFromItsEvents) {
    int ends = 0;
    // The first run ends on frame 121 and this handler starts the second. When that one reports
    // its start, the handler below skips it, which raises the second end from inside the start
    // event. The count is then 2, so no third run begins, and 130 frames leave room for it all.
    auto replay = player->onEnded.Subscribe([&](VideoPlayer* p) {
        if (++ends == 1) p->Play();  // play it once more
    });
    auto skip = player->onStarted.Subscribe([&](VideoPlayer* p) {
        if (ends == 1) p->Skip();
    });
    player->Play("short");
    engine.RunFrames(130);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->LastEndReason(), VideoPlayer::EndReason::Skipped);
}

TEST_F(VideoPlayerTest, PlayOnAwakeStartsWhenTheSceneStarts) {
    // Built detached so that both fields are set before the object joins the scene; playOnAwake
    // has to be known by the time the player starts.
    auto object = GameObject::CreateDetached("Title");
    auto* title = object->AddComponent<VideoPlayer>();
    title->film = "short";
    title->playOnAwake = true;
    GameObject::Attach(std::move(object));
    bool started = false;
    // Subscribing after Attach is early enough, because the start is only reported by the frames
    // that follow.
    auto onStarted = title->onStarted.Subscribe([&](VideoPlayer*) { started = true; });
    engine.RunFrames(2);
    EXPECT_TRUE(started);
    EXPECT_TRUE(title->IsPlaying());
}
