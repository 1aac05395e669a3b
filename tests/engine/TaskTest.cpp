/*
 * Checks how coroutine tasks wait, end and pass results on, by stepping an engine frame by frame.
 * A task is started either straight on the engine's task list or through a Host component, which
 * then owns it and takes it down with it. The tests start a task, run frames and read locals that
 * the task writes through references, so those locals have to outlive the task. Values from other
 * threads are picked up during a frame, so the tests join the thread first and step afterwards.
 */
#include "engine/core/Awaitables.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Channel.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pending.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

class Host : public Behaviour {};

// Frames at 50 fps: one fixed step per frame, 0.02 s per frame.
class TaskTest : public ::testing::Test {
protected:
    void SetUp() override { engine.Scenes().CreateScene("Main"); }
    // The scale is set through a static function rather than on the fixture's engine, so it is put
    // back here even when a test leaves it at 0.
    void TearDown() override { Time::SetTimeScale(1); }
    Host* MakeHost(const char* name = "host") { return GameObject::Create(name)->AddComponent<Host>(); }

    Engine engine{Engine::Options{true, 0.02f}};
};

// Counts how many frames a task took, with the awaitable made by `wait`.
template <typename Awaitable>
Task Timed(Awaitable awaitable, std::uint64_t& doneAtFrame) {
    // The caller's doneAtFrame stays 0 until the awaitable resumes, and the table test uses that
    // as its sign that the task is still waiting.
    co_await awaitable;
    doneAtFrame = Time::FrameCount();
}

TEST_F(TaskTest, EachAwaitableResumesAtItsTime) {
    struct Case {
        const char* what;
        // Takes the start frame because the "until" and "while" predicates compare against it; the
        // other cases ignore it.
        std::function<Task(std::uint64_t start, std::uint64_t& doneAt)> make;
        std::uint64_t frames;
    };
    // Expected counts follow from 0.02 s frames: a 0.1 s wait is 0.1 / 0.02 = 5 frames, and "until
    // start + 3" resumes 3 frames after the start.
    const Case cases[] = {
        {"next frame", [](std::uint64_t, std::uint64_t& f) { return Timed(NextFrame{}, f); }, 1},
        {"next fixed step", [](std::uint64_t, std::uint64_t& f) { return Timed(NextFixedStep{}, f); }, 1},
        {"0.1 s scaled", [](std::uint64_t, std::uint64_t& f) { return Timed(WaitSeconds(0.1f), f); }, 5},
        {"0.1 s real", [](std::uint64_t, std::uint64_t& f) { return Timed(WaitRealSeconds(0.1f), f); }, 5},
        {"until", [](std::uint64_t s, std::uint64_t& f) { return Timed(WaitUntil([s] { return Time::FrameCount() >= s + 3; }), f); }, 3},
        {"while", [](std::uint64_t s, std::uint64_t& f) { return Timed(WaitWhile([s] { return Time::FrameCount() < s + 4; }), f); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t start = Time::FrameCount();
        std::uint64_t doneAt = 0;
        engine.Tasks().Start(c.make(start, doneAt));
        // The limit of 20 frames stops a task that never resumes from hanging the test; doneAt is
        // then still 0 and the comparison below fails.
        engine.RunUntil([&] { return doneAt != 0; }, 20);
        EXPECT_EQ(doneAt - start, c.frames);
    }
}

TEST_F(TaskTest, TimeScaleZeroHoldsScaledWaitsAndFixedStepsButNotRealTimeWaits) {
    bool scaledDone = false, realDone = false;
    int fixedSteps = 0;
    // A coroutine lambda reads its captures from the lambda object, not from a copy in the
    // coroutine. The three lambdas are therefore named locals that live as long as the test, not
    // temporaries.
    auto scaled = [&]() -> Task {
        co_await WaitSeconds(0.1f);
        scaledDone = true;
    };
    auto real = [&]() -> Task {
        co_await WaitRealSeconds(0.1f);
        realDone = true;
    };
    auto fixed = [&]() -> Task {
        for (;;) {
            co_await NextFixedStep{};
            ++fixedSteps;
        }
    };
    Time::SetTimeScale(0);
    engine.Tasks().Start(scaled());
    engine.Tasks().Start(real());
    engine.Tasks().Start(fixed());
    // 20 frames are 0.4 s of real time, four times what either wait asks for, so only the zero
    // scale can be holding the scaled one.
    engine.RunFrames(20);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
    EXPECT_EQ(fixedSteps, 0);
    EXPECT_EQ(Time::DeltaTime(), 0);
    Time::SetTimeScale(1);
    // 5 frames give exactly the 0.1 s of the wait and 5 fixed steps, so nothing may be lost or
    // saved up from the pause.
    engine.RunFrames(5);
    EXPECT_TRUE(scaledDone);
    EXPECT_EQ(fixedSteps, 5);
}

TEST_F(TaskTest, DestroyedOrDeactivatedOwnerEndsItsTasksAndFreesTheirFrames) {
    struct Guard {
        int* freed;
        ~Guard() { ++*freed; }
    };
    int freed = 0, ticks = 0;
    auto forever = [&]() -> Task {
        // Lives in the coroutine frame. The loop never ends by itself, so the destructor runs only
        // when the frame is destroyed, which makes the count in freed a count of released tasks.
        Guard guard{&freed};
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    };
    Host* doomed = MakeHost("doomed");
    Host* sleeper = MakeHost("sleeper");
    TaskHandle a = doomed->StartTask(forever());
    TaskHandle b = sleeper->StartTask(forever());
    engine.RunFrames(2);
    // Two tasks times two frames.
    EXPECT_EQ(ticks, 4);
    GameObject::Destroy(doomed->GetGameObject());
    sleeper->GetGameObject()->SetActive(false);
    engine.RunFrames(2);
    EXPECT_EQ(ticks, 4);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(freed, 2);
    // Reactivation does not bring the old task back, and an inactive owner cannot start one.
    sleeper->GetGameObject()->SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(ticks, 4);
    sleeper->GetGameObject()->SetActive(false);
    // The handle of a refused start can still be queried and reports that nothing runs.
    EXPECT_FALSE(sleeper->StartTask(forever()).IsRunning());
}

Task Child(std::vector<std::string>& log) {
    log.push_back("child start");
    // 0.04 s is two frames, so whoever awaits this has to stay suspended across frames.
    co_await WaitSeconds(0.04f);
    log.push_back("child end");
}

TEST_F(TaskTest, AwaitingAnotherTaskAHandleOrAnOperation) {
    std::vector<std::string> log;
    auto parent = [&]() -> Task {
        co_await Child(log);
        log.push_back("after child");
        TaskHandle other = engine.Tasks().Start(Child(log));
        co_await other;
        log.push_back("after handle");
        // Has no base class: WaitDone is given a shared pointer to a type with an IsDone() method.
        // This one turns true 3 frames after it is made.
        struct Operation {
            int readyAt;
            bool IsDone() const { return static_cast<int>(Time::FrameCount()) >= readyAt; }
        };
        co_await WaitDone(std::make_shared<Operation>(Operation{static_cast<int>(Time::FrameCount()) + 3}));
        log.push_back("after operation");
    };
    TaskHandle handle = MakeHost()->StartTask(parent());
    engine.RunUntil([&] { return !handle.IsRunning(); }, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"child start", "child end", "after child", "child start", "child end",
                                             "after handle", "after operation"}));
}

TEST_F(TaskTest, StoppedHandleEndsTaskAndAwaitersGoOn) {
    bool awaiterDone = false;
    auto forever = []() -> Task {
        for (;;) co_await NextFrame{};
    };
    TaskHandle looping = engine.Tasks().Start(forever());
    auto awaiter = [&]() -> Task {
        co_await looping;
        awaiterDone = true;
    };
    engine.Tasks().Start(awaiter());
    engine.RunFrames(3);
    EXPECT_FALSE(awaiterDone);
    // The loop cannot finish by itself, so the awaiter can go on only because stopping counts as
    // the end of the awaited task.
    looping.Stop();
    engine.RunFrames(2);
    EXPECT_TRUE(awaiterDone);
    EXPECT_EQ(engine.Tasks().RunningCount(), 0u);
}

} // namespace

TEST_F(TaskTest, ValuesFromAnotherThreadReachTheTaskOnTheMainThreadInOrder) {
    const auto mainThread = std::this_thread::get_id();
    Pending<int>::Deliver deliver;
    // Keeps the delivery function, so that the test chooses when and on which thread the value
    // arrives.
    auto answer = Pending<int>::Start([&](Pending<int>::Deliver d) { deliver = std::move(d); });
    Channel<std::string> changes;
    std::vector<std::string> seen;
    bool onMainThread = true;
    auto task = [&]() -> Task {
        int value = co_await answer;
        seen.push_back(std::to_string(value));
        for (int i = 0; i < 3; ++i) {
            auto change = co_await changes.Next();
            // Once false it stays false, so a single resume on a wrong thread is still seen at the
            // end.
            onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
            seen.push_back(change);
        }
    };
    TaskHandle running = MakeHost()->StartTask(task());
    std::thread([&] {
        deliver(7);
        deliver(8);  // only the first delivery counts
        changes.Send("a");
    }).join();
    // The join above means both the value and the first change have been handed over by now, yet
    // the task has not moved.
    EXPECT_TRUE(seen.empty()) << "nothing resumes off the frame loop";
    // One frame carries the task through both waits: it takes 7, then finds "a" already queued and
    // suspends again for the second change.
    engine.Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"7", "a"}));
    std::thread([&] {
        changes.Send("b");
        changes.Send("c");
    }).join();
    // Both queued changes are taken in this one frame. They are the second and third of the loop,
    // so the task also finishes here.
    engine.Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"7", "a", "b", "c"}));
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(running.IsRunning());
}

TEST_F(TaskTest, ATaskAwaitingAValueWhoseOwnerIsDestroyedNeverResumes) {
    Pending<int>::Deliver deliver;
    auto answer = Pending<int>::Start([&](Pending<int>::Deliver d) { deliver = std::move(d); });
    bool resumed = false;
    auto task = [&]() -> Task {
        co_await answer;
        resumed = true;
    };
    Host* owner = MakeHost();
    owner->StartTask(task());
    engine.Frame();
    GameObject::Destroy(owner->GetGameObject());
    // The delivery comes after the owner is destroyed, so a value arriving for a task that is gone
    // must be harmless.
    std::thread([&] { deliver(1); }).join();
    engine.RunFrames(3);
    EXPECT_FALSE(resumed);
}
