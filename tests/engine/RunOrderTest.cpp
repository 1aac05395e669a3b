/*
 * Checks that components run by their registered order in every hook, and that equal orders keep
 * the sequence in which the objects stand. Four thin subclasses of Hooks differ only in how they
 * are registered, and every hook writes its name and object into g_calls. The test builds a tree
 * listed against the run order, then picks out one hook at a time with Of and compares the object
 * names.
 */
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

std::vector<std::string> g_calls;

// Writes "<Hook> <object>" for every hook.
class Hooks : public Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { g_calls.push_back(std::string(hook) + " " + Name()); }
};
class Manager final : public Hooks {};
class Controller final : public Hooks {};
class Late final : public Hooks {};
// Never passed to the registry; the test expects it to rank equal to Controller, which is
// registered without an order.
class Unregistered final : public Hooks {};

// The calls of one hook, in the order they came.
std::vector<std::string> Of(const std::string& hook) {
    std::vector<std::string> out;
    // rfind with position 0 matches only at the start of the entry, so "Update " does not pick up
    // "FixedUpdate manager"; from "Update manager" it keeps "manager".
    for (const auto& call : g_calls)
        if (call.rfind(hook + " ", 0) == 0) out.push_back(call.substr(hook.size() + 1));
    return out;
}

TEST(RunOrderTest, LowerOrdersRunFirstInEveryHookAndEqualOnesKeepTheirOrder) {
    g_calls.clear();
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Manager>("RunOrderManager").Order(-100);
    registry.Register<Controller>("RunOrderController");
    registry.Register<Late>("RunOrderLate").Order(50);
    Engine engine(Engine::Options{true, 0.02f});
    engine.Scenes().CreateScene("Main");

    // One tree made detached and attached at once, listed against the run order.
    auto root = GameObject::CreateDetached("late");
    root->AddComponent<Late>();
    // The root late comes first in the tree but has order 50, and manager at -100 is the second
    // child, so neither may run in tree order. controller and plain tie and keep theirs.
    for (auto [name, manager] : {std::pair{"controller", false}, {"manager", true}, {"plain", false}}) {
        auto child = GameObject::CreateDetached(name);
        if (manager) child->AddComponent<Manager>();
        else if (std::string(name) == "plain") child->AddComponent<Unregistered>();
        else child->AddComponent<Controller>();
        root->AdoptChild(std::move(child));
    }
    GameObject* tree = GameObject::Attach(std::move(root));
    engine.Frame();

    const std::vector<std::string> ordered{"manager", "controller", "plain", "late"};
    for (const char* hook : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}) EXPECT_EQ(Of(hook), ordered) << hook;

    // A manager made later still runs before everything of a higher order, from its first full frame.
    GameObject::Create("manager2")->AddComponent<Manager>();
    // Cleared after manager2 was added, so the list holds a single frame and each object appears
    // once per hook.
    g_calls.clear();
    engine.Frame();
    // manager2 shares the order -100 with manager and comes after it as the later one, yet ahead
    // of the older objects with higher orders.
    EXPECT_EQ(Of("Update"), (std::vector<std::string>{"manager", "manager2", "controller", "plain", "late"}));

    tree->SetActive(false);
    // manager2 is outside the tree and stays enabled, so the same four names are expected.
    EXPECT_EQ(Of("OnDisable"), ordered);
    tree->SetActive(true);
    g_calls.clear();
    GameObject::Destroy(tree);
    // Destroy only marks the tree; the OnDestroy calls arrive during this frame, and the root
    // still comes last because of its order.
    engine.Frame();
    EXPECT_EQ(Of("OnDestroy"), ordered);
}

} // namespace
