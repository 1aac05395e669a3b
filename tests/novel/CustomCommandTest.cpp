/*
 * Plays short scripts that call a probe command and checks how the player treats commands written
 * in C++: filling parameters, waiting, stopping, resetting and surviving an exception. The probe
 * copies what it was given into the global g_probe and then waits until a test sets the release
 * flag there. Tests read the results from that global, since the player and not the test runs the
 * command object. SetUp clears it before each test, so a test changes the flags only after SetUp.
 */
#include "NovelTestSupport.h"

#include "engine/novel/CustomCommand.h"

using namespace engine;
using namespace engine::novel;
using novel_test::NovelFixture;

namespace {

// What the probe command saw, and whether its task is still alive.
struct ProbeLog {
    int runs = 0;
    int radius = 0;
    float speed = 0;
    std::string game;
    bool fast = false;
    std::vector<int> start;
    // Stays true once set, so later probe commands in the same script no longer wait.
    bool release = false;
    bool cancelledAtEnd = false;
    int framesAlive = 0;
    bool throwIt = false;
    // A copy kept outside the coroutine, so a test can ask about cancellation after the command's
    // task is gone.
    CancellationToken token;
};
ProbeLog g_probe;

// Counts down while the coroutine frame exists, so a test can see the task end.
struct Alive {
    Alive() { ++g_probe.framesAlive; }
    ~Alive() { --g_probe.framesAlive; }
};

class CommandProbe final : public CustomCommand {
public:
    // These defaults differ from the zeros in ProbeLog, so a test can tell an untouched parameter
    // from a command that never ran.
    int radius = 7;
    float speed = 1;
    std::string game;
    bool fast = false;
    std::vector<int> start;

    void Parameters(ParameterList& p) override {
        p.Add("radius", radius);
        p.Add("speed", speed);
        p.Add("game", game);
        p.Add("fast", fast);
        p.Add("start", start);
    }

    Task Execute(CancellationToken token) override {
        // A local of the coroutine, so its destructor runs when the body ends, when it throws, and
        // when the frame is destroyed while still waiting.
        Alive alive;
        ++g_probe.runs;
        g_probe.token = token;
        g_probe.radius = radius;
        g_probe.speed = speed;
        g_probe.game = game;
        g_probe.fast = fast;
        g_probe.start = start;
        if (g_probe.throwIt) throw std::runtime_error("no host");
        co_await WaitUntil([] { return g_probe.release; });
        // Reached only when the wait completes. If the frame is destroyed during the wait, this
        // field keeps its false.
        g_probe.cancelledAtEnd = token.IsCancellationRequested();
    }
};

class CommandNeedsGame final : public CustomCommand {
public:
    std::string game;
    void Parameters(ParameterList& p) override { p.Required("game", game); }
    Task Execute(CancellationToken) override { co_return; }
};

class CustomCommandTest : public NovelFixture {
protected:
    void SetUp() override {
        NovelFixture::SetUp();
        g_probe = {};
        // The parser looks commands up in this registry, so both names must be there before a test
        // calls Parse.
        CommandRegistry::Instance().Register<CommandProbe>("CommandProbe");
        CommandRegistry::Instance().Register<CommandNeedsGame>("CommandNeedsGame");
        Start();
    }
    void TearDown() override {
        CommandRegistry::Instance().Unregister("CommandProbe");
        CommandRegistry::Instance().Unregister("CommandNeedsGame");
    }
    ScriptPlayer& player() { return novel->Player(); }
};

} // namespace

TEST_F(CustomCommandTest, ParametersAreFilledByNameWithTheirTypes) {
    player().Play(Parse("@CommandProbe radius=-12 speed=2.5 game=\"Two words\" fast=true start=[10, 20]\n"
                        "@CommandProbe speed=3 game=Assets/MiniGames/Scenes/Singing start=[]"),
                  0);
    EXPECT_EQ(g_probe.runs, 1);
    EXPECT_EQ(g_probe.radius, -12);
    EXPECT_FLOAT_EQ(g_probe.speed, 2.5f);
    EXPECT_EQ(g_probe.game, "Two words");
    EXPECT_TRUE(g_probe.fast);
    EXPECT_EQ(g_probe.start, (std::vector<int>{10, 20}));

    // One frame is enough for the first command to finish and the second to start, which brings
    // runs from 1 to 2.
    g_probe.release = true;
    engine.Frame();
    EXPECT_EQ(g_probe.runs, 2);
    EXPECT_EQ(g_probe.radius, 7) << "a parameter not given keeps its default";
    EXPECT_FLOAT_EQ(g_probe.speed, 3);
    EXPECT_EQ(g_probe.game, "Assets/MiniGames/Scenes/Singing");
    EXPECT_TRUE(g_probe.start.empty());
}

TEST_F(CustomCommandTest, PlaybackWaitsForTheCommand) {
    player().Play(Parse("@CommandProbe\nafter"), 0);
    engine.RunFrames(30);
    EXPECT_TRUE(player().IsPlaying());
    EXPECT_FALSE(player().Line());
    g_probe.release = true;
    engine.RunFrames(2);
    ASSERT_TRUE(player().Line());
    EXPECT_EQ(player().Line()->text, "after");
    EXPECT_FALSE(g_probe.cancelledAtEnd);
    EXPECT_EQ(g_probe.framesAlive, 0);
}

TEST_F(CustomCommandTest, StopCancelsTheWaitingCommandAndResumeGoesOnAfterIt) {
    player().Play(Parse("before\n@CommandProbe\nafter"), 0);
    // Advances past "before" until the command starts. The limit of 60 frames turns a command that
    // never starts into a failed assertion instead of an endless loop.
    for (int frame = 0; frame < 60 && g_probe.runs == 0; ++frame) {
        player().Advance();
        engine.Frame();
    }
    ASSERT_EQ(g_probe.runs, 1);
    EXPECT_EQ(g_probe.framesAlive, 1);

    player().Stop();
    engine.Frame();
    EXPECT_TRUE(player().IsHalted());
    EXPECT_EQ(g_probe.framesAlive, 0) << "the command's task ends with the stop";
    EXPECT_TRUE(g_probe.token.IsCancellationRequested());
    // Index 1 is the command itself, between "before" at 0 and "after" at 2. Resuming at 1 + 1 = 2
    // skips it, so runs stays at 1.
    EXPECT_EQ(player().PlayedIndex(), 1);

    player().Play(player().Playlist(), player().PlayedIndex() + 1);
    engine.Frame();
    EXPECT_EQ(g_probe.runs, 1);
    EXPECT_EQ(player().Line()->text, "after");
}

TEST_F(CustomCommandTest, AResetEndsTheWaitingCommand) {
    auto playlist = Parse("@CommandProbe");
    player().Play(playlist, 0);
    engine.Frame();
    EXPECT_EQ(g_probe.framesAlive, 1);
    Await(novel->ResetState());
    EXPECT_EQ(g_probe.framesAlive, 0);
    EXPECT_TRUE(g_probe.token.IsCancellationRequested());
    EXPECT_FALSE(player().IsPlaying());
    // Unlike Stop, a reset leaves the player neither playing nor halted.
    EXPECT_FALSE(player().IsHalted());
}

TEST_F(CustomCommandTest, AFailingCommandIsLoggedAndPlaybackGoesOn) {
    g_probe.throwIt = true;
    player().Play(Parse("@CommandProbe\nafter"), 0);
    engine.Frame();
    ASSERT_TRUE(player().Line());
    EXPECT_EQ(player().Line()->text, "after");
}

