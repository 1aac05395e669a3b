/*
 * Runs one clip with named event keys under several wrap modes and frame lengths, and compares the
 * names heard with the expected order. Each mode is played once with frames of a sixtieth of a
 * second and once with frames of 0.3 seconds, and both must give the same list. This shows that
 * the keys raised depend on the time passed and not on where frames fall.
 */
#include "tests/anim/AnimTestScene.h"

#include "engine/anim/Animation.h"

#include <vector>

using namespace engine;

namespace {

struct EventCase {
    const char* name;
    const char* wrap;
    const char* events;
    float frameSeconds;
    double runFor;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class EventKeyTest : public animtest::AnimTestScene, public ::testing::WithParamInterface<EventCase> {};

// Each key fires once per pass, in play order, whether frames land on it or skip over it.
TEST_P(EventKeyTest, FiresOncePerPass) {
    const EventCase& c = GetParam();
    SetFrameSeconds(c.frameSeconds);
    // The length is fixed at 1, so a pass lasts a second even where the last key is at 0.8.
    Clip("Keys", std::string(R"({"length": 1, "wrap": ")") + c.wrap + R"(", "events": )" + c.events + "}");
    auto* player = Make("Player")->AddComponent<Animation>();
    player->clip = AnimationLibrary::Instance().Clip("Keys");
    std::vector<std::string> heard;
    // Subscribed before Play, so the key at time 0 is heard as well.
    player->onEvent.Subscribe(player, [&](const std::string& name) { heard.push_back(name); });
    player->Play();
    Run(c.runFor);
    EXPECT_EQ(heard, c.expected);
}

const char* kStartMidEnd = R"([{"time": 0, "name": "start"}, {"time": 0.5, "name": "mid"}, {"time": 1, "name": "end"}])";
const char* kEarlyLate = R"([{"time": 0.2, "name": "early"}, {"time": 0.8, "name": "late"}])";
// After two full passes, 2.4 seconds reaches the third "start" but not the "mid" due at 2.5.
const std::vector<std::string> kLoopOrder{"start", "mid", "end", "start", "mid", "end", "start"};
// The second pass runs backwards, meeting "late" at 1.2 and "early" at 1.8. The third meets
// "early" at 2.2 and stops before "late" at 2.8.
const std::vector<std::string> kPingPongOrder{"early", "late", "late", "early", "early"};

INSTANTIATE_TEST_SUITE_P(
    Passes, EventKeyTest,
    ::testing::Values(EventCase{"LoopEveryFrame", "Loop", kStartMidEnd, 1.f / 60.f, 2.4, kLoopOrder},
                      EventCase{"LoopSkippingFrames", "Loop", kStartMidEnd, 0.3f, 2.4, kLoopOrder},
                      EventCase{"OnceHoldingTheEnd", "Once", kStartMidEnd, 1.f / 60.f, 3, {"start", "mid", "end"}},
                      EventCase{"OnceSkippingToTheEnd", "Once", kStartMidEnd, 0.3f, 3, {"start", "mid", "end"}},
                      EventCase{"PingPongBackwardsOnOddPasses", "PingPong", kEarlyLate, 1.f / 60.f, 2.4, kPingPongOrder},
                      EventCase{"PingPongSkippingFrames", "PingPong", kEarlyLate, 0.3f, 2.4, kPingPongOrder}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

} // namespace
