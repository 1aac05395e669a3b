/*
 * Checks messages sent to components by method name. SetUp registers the names with their methods
 * and builds the chain Bird, Body, Wing from parent to child. Each test adds listeners where it
 * needs them, sends to one object or upwards from it, then compares the returned bool and the
 * shared list g_heard, whose entries start with the receiving object's name. Refused and
 * undelivered messages are checked through the captured log.
 */
#include "tests/support/LogCapture.h"

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Hit {
    int damage = 0;
};

std::vector<std::string> g_heard;

class Listener : public Behaviour {
public:
    void OnHit(const Hit& hit) { g_heard.push_back(Name() + " hit " + std::to_string(hit.damage)); }
    // std::to_string writes a float with six decimals, so a speed of 2 is recorded as "2.000000".
    void OnSpeed(float speed) { g_heard.push_back(Name() + " speed " + std::to_string(speed)); }
    void OnName(const std::string& name) { g_heard.push_back(Name() + " name " + name); }
    void OnPing() { g_heard.push_back(Name() + " ping"); }
};

// A second type that takes one of the same messages.
class Echo : public Component {
public:
    void OnPing() { g_heard.push_back(Name() + " echo"); }
};

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_heard.clear();
        // A message finds a method through the name given here, so the registrations precede any
        // send.
        ComponentRegistry::Instance()
            .Register<Listener>("Listener")
            .Method("OnHit", &Listener::OnHit)
            .Method("OnSpeed", &Listener::OnSpeed)
            .Method("OnName", &Listener::OnName)
            .Method("OnPing", &Listener::OnPing);
        ComponentRegistry::Instance().Register<Echo>("Echo").Method("OnPing", &Echo::OnPing);
        engine.Scenes().CreateScene("Main");
        bird = GameObject::Create("Bird");
        body = GameObject::Create("Body");
        body->GetTransform()->SetParent(bird->GetTransform());
        wing = GameObject::Create("Wing");
        wing->GetTransform()->SetParent(body->GetTransform());
    }

    Engine engine{Engine::Options{true, 0.02f}};
    GameObject* bird = nullptr;
    GameObject* body = nullptr;
    GameObject* wing = nullptr;
};

TEST_F(MessageTest, AMessageUpwardsReachesTheGrandparentWithItsValue) {
    bird->AddComponent<Listener>();
    // Wing and Body have no listener, so the message passes both and is handled by Bird; true
    // means that at least one component took it.
    EXPECT_TRUE(wing->SendMessageUpwards("OnHit", Hit{3}));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Bird hit 3"}));

    wing->AddComponent<Listener>();
    g_heard.clear();
    EXPECT_TRUE(wing->SendMessageUpwards("OnName", "Tilda"));  // a text from code arrives as a string
    // Wing hears it first and Bird still hears it afterwards: being handled does not stop a
    // message on its way up.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Wing name Tilda", "Bird name Tilda"}));
}

TEST_F(MessageTest, EveryComponentThatTakesTheMessageGetsItAndValuesFitTheirMethods) {
    bird->AddComponent<Listener>();
    bird->AddComponent<Echo>();
    EXPECT_TRUE(bird->SendMessage("OnPing", 7));  // a method that takes nothing ignores the value
    EXPECT_TRUE(bird->SendMessage("OnSpeed", 2));  // an int reaches a float method
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Bird ping", "Bird echo", "Bird speed 2.000000"}));

    // Disabled components still listen; inactive objects do not.
    g_heard.clear();
    bird->GetComponent<Listener>()->SetEnabled(false);
    EXPECT_TRUE(bird->SendMessage("OnPing"));
    bird->SetActive(false);
    // Returns false because the object itself is inactive, while the disabled Listener just before
    // still answered.
    EXPECT_FALSE(bird->SendMessage("OnPing"));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Bird ping", "Bird echo"}));
}

TEST_F(MessageTest, UnreceivedMessagesAreIgnoredUnlessAReceiverIsRequired) {
    LogCapture log;
    bird->AddComponent<Listener>();
    // SendMessage stays on the object it is called on: Body has no component for OnHit, and its
    // parent Bird, which has one, is not asked.
    EXPECT_FALSE(body->SendMessage("OnHit", Hit{1}));
    EXPECT_FALSE(bird->SendMessage("Nobody"));
    // Has to be checked before the sends with RequireReceiver, which do log this name.
    EXPECT_FALSE(log.HasError("Nobody"));

    EXPECT_FALSE(bird->SendMessage("Nobody", SendMessageOptions::RequireReceiver));
    EXPECT_TRUE(log.HasError("message 'Nobody' to 'Bird' has no receiver"));
    EXPECT_FALSE(wing->SendMessageUpwards("Nobody", SendMessageOptions::RequireReceiver));
    // The upward form reports the full path of the object where the message started, not just its
    // name as above.
    EXPECT_TRUE(log.HasError("message 'Nobody' upwards from 'Bird/Body/Wing' has no receiver"));

    // A value of the wrong type is refused, whatever the options.
    EXPECT_FALSE(bird->SendMessage("OnHit", true));
    EXPECT_TRUE(log.HasError("Hit, not a bool"));  // "Listener.OnHit takes a (anonymous namespace)::Hit, ..."
    EXPECT_TRUE(g_heard.empty());
}

} // namespace
