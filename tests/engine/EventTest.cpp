/*
 * Checks the two ways a subscription to an event ends: with the handle that Subscribe returns, or
 * with the component given as its owner. Handlers append to a list, so the tests can compare who
 * was called and in what order.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

class Listener : public Behaviour {};

} // namespace

TEST(EventTest, ASubscriptionEndsWhenItsHandleGoesAndMayOutliveTheEvent) {
    auto event = std::make_unique<Event<int>>();
    std::vector<std::string> heard;
    Subscription kept = event->Subscribe([&](int v) { heard.push_back("kept " + std::to_string(v)); });
    {
        Subscription dropped = event->Subscribe([&](int v) { heard.push_back("dropped " + std::to_string(v)); });
        event->Raise(1);
    }
    Subscription moved = std::move(kept);
    event->Raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"kept 1", "dropped 1", "kept 2"}));
    // The dropped handler is gone, and moving the handle did not add a second subscription.
    EXPECT_EQ(event->Count(), 1u);

    // Unsubscribing from inside a raise stops a handler that has not run yet.
    std::optional<Subscription> later;
    // Handlers run in the order they subscribed, so this one must be added before the one it
    // removes. The optional is captured by reference because it is filled only on the next line.
    Subscription first = event->Subscribe([&](int) { later.reset(); });
    later = event->Subscribe([&](int v) { heard.push_back("later " + std::to_string(v)); });
    event->Raise(3);
    EXPECT_EQ(heard.back(), "kept 3");

    event.reset();
    EXPECT_FALSE(moved);
    moved.Reset();  // the event is gone: nothing to do
}

TEST(EventTest, ADestroyedSubscriberIsNeverCalledAndIsDropped) {
    Engine engine;
    engine.Scenes().CreateScene("Main");
    static Event<bool> switched;  // a static event, like the settings' switches
    auto* doomed = GameObject::Create("Doomed")->AddComponent<Listener>();
    auto* survivor = GameObject::Create("Survivor")->AddComponent<Listener>();
    std::vector<std::string> heard;
    // No handle is kept here; the owner decides how long the handler lives.
    switched.Subscribe(doomed, [&](bool) { heard.push_back("doomed"); });
    switched.Subscribe(survivor, [&](bool) { heard.push_back("survivor"); });
    switched.Raise(true);
    GameObject::Destroy(doomed->GetGameObject());
    switched.Raise(false);  // destroyed, though not yet freed: it reads as absent at once
    engine.Frame();
    switched.Raise(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"doomed", "survivor", "survivor", "survivor"}));
    EXPECT_EQ(switched.Count(), 1u);
    // The event is static and outlives this test, while its remaining handler refers to the local
    // list.
    switched.Clear();
}
