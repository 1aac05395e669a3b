// Game tasks awaiting the backend client against a real embedded backend.
#include "game/app/BackendCalls.h"
#include "EmbeddedBackend.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono;
using backend::client::User;

// Adds nothing to Behaviour: the tests only need a component on which a task can be started.
class Host : public engine::Behaviour {};

class BackendCallsTest : public ::testing::Test {
protected:
    void SetUp() override { engine.Scenes().CreateScene("Main"); }

    // Frames on the virtual clock while the backend answers in real time.
    bool WaitFor(const std::function<bool()>& condition) {
        auto end = steady_clock::now() + seconds(10);
        while (steady_clock::now() < end) {
            if (condition()) return true;
            engine.Frame();
            std::this_thread::sleep_for(milliseconds(1));
        }
        // One last look after the deadline, so a condition that came true during the final frame
        // still counts.
        return condition();
    }

    Host* MakeHost() { return engine::GameObject::Create("Host")->AddComponent<Host>(); }

    // Members are built top to bottom and destroyed in reverse, so the backend must stay first:
    // the client's initialiser reads its BaseUrl(), and the backend has to outlive both the engine
    // and the client.
    EmbeddedBackend backend;
    engine::Engine engine;
    backend::client::Client client{{backend.BaseUrl(), ""}};
};

} // namespace

TEST_F(BackendCallsTest, ATaskAwaitsEachKindOfCallAndGetsItsAnswerOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> steps;
    bool done = false;
    // The lambda is kept in a named variable because its coroutine reaches the captures through
    // the lambda object. A temporary called in place would be gone by the time the task resumes
    // after its first co_await.
    auto task = [&]() -> engine::Task {
        auto config = co_await BackendCalls::FetchRemoteConfig(client.GetRemoteConfig(), seconds(0));
        steps.push_back(config.Ok() ? "config" : "config failed");
        auto time = co_await BackendCalls::FetchServerTime(client);
        if (time.Ok() && std::abs(time.Value() - duration_cast<seconds>(system_clock::now().time_since_epoch()).count()) < 60)
            steps.push_back("time");
        auto user = co_await BackendCalls::SignInAnonymously(client.GetAuth());
        // Leaving here keeps done false, so the wait below runs out and prints the steps reached,
        // config and time at best.
        if (!user.Ok()) co_return;
        steps.push_back("signed in");
        auto record = client.GetDatabase().Reference("private/users/" + user.Value().uid);
        // (Values are made outside the co_await: g++ 12 cannot keep a braced list's array in a coroutine frame.)
        const nlohmann::json first = {{"hasCoins", 1}, {"lastJoind", "town"}}, change = {{"hasCoins", 2}}, note = "hello";
        auto set = co_await BackendCalls::Set(record, first);
        // Update merges where Set replaces: hasCoins goes from 1 to 2 while lastJoind stays town.
        // The value Push returns is the key under which the note is read back.
        auto updated = co_await BackendCalls::Update(record, change);
        auto pushed = co_await BackendCalls::Push(record.Child("notes"), note);
        auto read = co_await BackendCalls::Read(record);
        if (set.Ok() && updated.Ok() && pushed.Ok() && read.Ok()) {
            EXPECT_EQ(read.Value()["hasCoins"], 2);
            EXPECT_EQ(read.Value()["lastJoind"], "town");
            EXPECT_EQ(read.Value()["notes"][pushed.Value()], "hello");
            steps.push_back("written and read");
        }
        auto refused = co_await BackendCalls::Read(client.GetDatabase().Reference("private/users/someone-else"));
        if (!refused.Ok()) steps.push_back("refused");
        // If the task ended up on another thread, done stays false and the mistake shows as a
        // timeout of the wait.
        done = std::this_thread::get_id() == mainThread;
    };
    MakeHost()->StartTask(task());
    ASSERT_TRUE(WaitFor([&] { return done; })) << ::testing::PrintToString(steps);
    EXPECT_EQ(steps, (std::vector<std::string>{"config", "time", "signed in", "written and read", "refused"}));
    EXPECT_EQ(client.GetRemoteConfig().GetString("tos_update"), "") << "fetched values wait for Activate";
}

TEST_F(BackendCallsTest, ATaskAwaitingAReadWhoseOwnerIsDestroyedNeverResumes) {
    auto signedIn = BackendCalls::SignInAnonymously(client.GetAuth());
    ASSERT_TRUE(WaitFor([&] { return signedIn.IsDone(); }));
    bool resumed = false;
    auto reader = [&]() -> engine::Task {
        co_await BackendCalls::Read(client.GetDatabase().Reference("GameData"));
        resumed = true;
    };
    Host* owner = MakeHost();
    owner->StartTask(reader());
    engine::GameObject::Destroy(owner->GetGameObject());
    // The client answers in call order: once a later read is answered, the first one was too.
    auto later = BackendCalls::Read(client.GetDatabase().Reference("GameData"));
    ASSERT_TRUE(WaitFor([&] { return later.IsDone(); }));
    // Three more frames give a task that was wrongly kept a chance to resume before the flag is
    // checked.
    engine.RunFrames(3);
    EXPECT_FALSE(resumed);
}
