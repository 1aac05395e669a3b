// The root manager's server clock against a real backend's time endpoint.
#include "EmbeddedBackend.h"
#include "GameManagers.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono;

// The cast gives DateTime's millisecond precision, so differences from ServerTime need no further
// conversion.
DateTime Now() { return time_point_cast<milliseconds>(system_clock::now()); }

class ServerClockTest : public ::testing::Test {
protected:
    // Real waits for the HTTP replies, a virtual clock for the manager's timers.
    bool RunUntil(const std::function<bool()>& condition) {
        // Up to 2000 rounds of one frame and a 2 ms sleep: at least four real seconds for a reply,
        // while the virtual clock moves about 2000 / 60 = 33 seconds. That stays far below the 300
        // seconds between fetches, so waiting for one reply does not itself bring on the next.
        for (int i = 0; i < 2000; ++i) {
            if (condition()) return true;
            engine.Frame();
            std::this_thread::sleep_for(milliseconds(2));
        }
        return condition();
    }

    EmbeddedBackend backend;
    engine::Engine engine;
    MainManager* main = GameManagers::Load().main;
};

} // namespace

TEST_F(ServerClockTest, TakesTheTimeFromTheTimeEndpointAndTicksEverySecond) {
    // Starting at the epoch means the five-second check below can pass only if the manager really
    // set the time.
    main->ServerTime = DateTime{};
    main->OnInitialize(nullptr);
    ASSERT_TRUE(RunUntil([&] { return main->m_bGetServerTime; }));
    EXPECT_LT(std::abs(duration_cast<seconds>(main->ServerTime - Now()).count()), 5);

    DateTime fetched = main->ServerTime;
    engine.RunFrames(60 * 10);  // ten seconds of the virtual clock
    // Ticks come once a second, so one at either edge of the ten seconds may fall in or out; 9 to
    // 11 passes.
    EXPECT_NEAR(duration_cast<seconds>(main->ServerTime - fetched).count(), 10, 1);
}

TEST_F(ServerClockTest, FallsBackToTheDeviceClockAndRetriesAfterFiveMinutes) {
    DeploymentSettings::Current().time_endpoint = "/no-such-endpoint";
    main->ServerTime = DateTime{};
    main->OnInitialize(nullptr);
    ASSERT_TRUE(RunUntil([&] { return main->m_bGetServerTime; }));
    EXPECT_LT(std::abs(duration_cast<seconds>(main->ServerTime - Now()).count()), 5);

    // The next fetch, five minutes on, reaches the endpoint again.
    DeploymentSettings::Current().time_endpoint = "/utc";
    main->ServerTime = DateTime{};
    engine.RunFrames(60 * 299);
    // Ticks alone bring the zeroed clock to about 299 seconds, well under the hour, while a fetch
    // would jump it to today.
    EXPECT_LT(main->ServerTime, DateTime{} + hours(1)) << "no fetch before 300 s";
    // m_bGetServerTime is still true from the fallback, so this wait has to watch the time itself.
    ASSERT_TRUE(RunUntil([&] { return main->ServerTime > Now() - minutes(1); }));
}

TEST_F(ServerClockTest, SetDT_ServerTakesSecondsOrMilliseconds) {
    main->SetDT_Server("1700000000");
    EXPECT_EQ(main->ServerTime.time_since_epoch().count(), 1'700'000'000'000);
    EXPECT_TRUE(main->m_bGetServerTime);
    main->SetDT_Server("1700000000123");
    EXPECT_EQ(main->ServerTime.time_since_epoch().count(), 1'700'000'000'123);
}
