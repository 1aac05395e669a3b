/*
 * Checks when the engine calls each Behaviour hook, and how hierarchy changes act on hooks and
 * positions. The hook tests build objects carrying a Recorder, step the engine by hand with
 * Frame(), and compare the shared list g_calls with the complete expected sequence, so a missing,
 * extra or reordered call fails. They clear the list between phases, which makes each comparison
 * cover just the calls since the last clear. The last test leaves the recorder out and checks
 * transform arithmetic after reparenting.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Behaviour {
public:
    explicit Recorder(std::string id_) : id(std::move(id_)) {}
    std::string id;
    // Runs after the Update entry has been pushed, so whatever the callback triggers at once
    // appears behind "<id>.Update" in the list.
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onStart;
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override {
        g_calls.push_back(id + ".Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        g_calls.push_back(id + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // g_calls is a global that outlives the fixture, so entries from an earlier test have to be
    // dropped here.
    void SetUp() override {
        g_calls.clear();
        engine.Scenes().CreateScene("Main");
    }
    // The parent is set before the Recorder is added, so the component's Awake and OnEnable
    // already happen at the object's final place in the tree.
    Recorder* Make(const std::string& id, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(id);
        if (parent) go->GetTransform()->SetParent(parent->GetTransform());
        return go->AddComponent<Recorder>(id);
    }
    // A frame at 50 fps gives exactly one fixed step.
    Engine engine{Engine::Options{true, 0.02f}};
};

TEST_F(LifecycleTest, OrderOfCallsAcrossFirstFrames) {
    Make("a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_calls.clear();
    engine.Frame();
    // Start waits for the first frame and comes before that frame's FixedUpdate; the second frame
    // below shows that it is not repeated.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    g_calls.clear();
    engine.Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedInUpdateStartsNextFrame) {
    Recorder* a = Make("a");
    bool made = false;
    a->onUpdate = [&](Recorder&) {
        // The callback runs in both frames; without the flag the second one would create another
        // "b" and spoil the second list.
        if (!made) {
            made = true;
            Make("b");
        }
    };
    g_calls.clear();
    engine.Frame();
    // Awake and OnEnable of b run inside a's Update, but b gets neither Update nor LateUpdate in
    // the frame that made it. Its Start opens the next frame, ahead of every FixedUpdate.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "b.Awake", "b.OnEnable",
                                                 "a.LateUpdate"}));
    g_calls.clear();
    engine.Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update",
                                                 "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredButAbsentAtOnce) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    // Gets both Start calls out of the way, so that the list below holds only the frame in which b
    // is destroyed.
    engine.Frame();
    g_calls.clear();
    Ref<Recorder> ref(b);
    // Destroy hits b before its turn, so b.Update is missing from the list. The Ref and Find lose
    // b at once, while OnDisable and OnDestroy follow after LateUpdate. The callback uses the raw
    // pointer b, so just one frame is run with it set.
    a->onUpdate = [&](Recorder&) {
        GameObject::Destroy(b->GetGameObject());
        EXPECT_FALSE(ref);
        EXPECT_EQ(GameObject::Find("b"), nullptr);
    };
    engine.Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "a.LateUpdate",
                                                 "b.OnDisable", "b.OnDestroy"}));
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DeactivatingSubtreeDisablesChildrenAndReactivationDoesNotRestart) {
    Recorder* parent = Make("p");
    Make("c", parent->GetGameObject());
    engine.Frame();
    g_calls.clear();
    parent->GetGameObject()->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    g_calls.clear();
    engine.Frame();
    // A whole frame passes without any call: an inactive subtree gets no FixedUpdate, Update or
    // LateUpdate.
    EXPECT_TRUE(g_calls.empty());
    parent->GetGameObject()->SetActive(true);
    engine.Frame();
    // OnEnable comes again for parent and child, but no Start, since both had theirs in the first
    // frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnEnable", "c.OnEnable", "p.FixedUpdate", "c.FixedUpdate",
                                                 "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectIsNotAwokenUntilActivated) {
    auto detached = GameObject::CreateDetached("x");
    // Switched off while still detached and before the component is added, so neither AddComponent
    // nor Attach can wake it.
    detached->SetActive(false);
    detached->AddComponent<Recorder>("x");
    // Attach takes over ownership through the move; from here on the test works with the raw
    // pointer it returns.
    GameObject* x = GameObject::Attach(std::move(detached));
    EXPECT_TRUE(g_calls.empty());
    x->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectsActivatedAndDeactivatedInUpdateChangeAtOnceAndUpdateFromNextFrame) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    auto detached = GameObject::CreateDetached("c");
    detached->SetActive(false);
    detached->AddComponent<Recorder>("c");
    GameObject* c = GameObject::Attach(std::move(detached));
    engine.Frame();
    g_calls.clear();
    bool switched = false;
    a->onUpdate = [&](Recorder&) {
        if (switched) return;
        switched = true;
        b->GetGameObject()->SetActive(false);
        c->SetActive(true);
    };
    engine.Frame();
    // b is disabled before its own turn and so has no Update or LateUpdate. c wakes on the spot,
    // but its per-frame hooks hold off until the next frame, which begins with c.Start.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.OnDisable", "c.Awake",
                                                 "c.OnEnable", "a.LateUpdate"}));
    g_calls.clear();
    engine.Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Start", "a.FixedUpdate", "c.FixedUpdate", "a.Update", "c.Update",
                                                 "a.LateUpdate", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeSeesTheWholeTreeActive) {
    auto root = GameObject::CreateDetached("root");
    root->AddComponent<Recorder>("p");
    auto child = GameObject::CreateDetached("kid");
    child->AddComponent<Recorder>("k");
    GameObject* kid = root->AdoptChild(std::move(child));
    bool kidActiveInParentAwake = false;
    struct Peek : Behaviour {
        // Must be set before Attach, because Awake dereferences both pointers without a check.
        GameObject* other = nullptr;
        bool* seen = nullptr;
        void Awake() override { *seen = other->ActiveInHierarchy(); }
    };
    auto* peek = root->AddComponent<Peek>();
    peek->other = kid;
    peek->seen = &kidActiveInParentAwake;
    // Waking starts here. The kid already counts as active while its parent's Awake runs, although
    // its own Awake comes only after the parent's OnEnable.
    GameObject::Attach(std::move(root));
    EXPECT_TRUE(kidActiveInParentAwake);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "k.Awake", "k.OnEnable"}));
}

TEST_F(LifecycleTest, ReparentingKeepsOrSetsWorldPosition) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->GetTransform()->SetPosition({10, 0});
    a->GetTransform()->SetLocalRotation(90);
    b->GetTransform()->SetPosition({10, 5});
    // With true the world position stays and the local one is worked out anew: b is (0, 5) away
    // from a, and turning that back by a's 90 degrees gives the local position (5, 0).
    b->GetTransform()->SetParent(a->GetTransform(), true);
    EXPECT_NEAR(b->GetTransform()->Position().x, 10, 1e-4);
    EXPECT_NEAR(b->GetTransform()->Position().y, 5, 1e-4);
    EXPECT_NEAR(b->GetTransform()->LocalPosition().x, 5, 1e-4);
    EXPECT_NEAR(b->GetTransform()->LocalPosition().y, 0, 1e-4);
    GameObject* c = GameObject::Create("c");
    c->GetTransform()->SetLocalPosition({1, 0});
    // With false the local position stays: (1, 0) turned by 90 degrees is (0, 1), and adding a's
    // (10, 0) puts c at (10, 1).
    c->GetTransform()->SetParent(a->GetTransform(), false);
    EXPECT_NEAR(c->GetTransform()->Position().x, 10, 1e-4);
    EXPECT_NEAR(c->GetTransform()->Position().y, 1, 1e-4);
    EXPECT_EQ(GameObject::Find("a/c"), c);
}

} // namespace
