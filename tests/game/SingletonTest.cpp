// The two singleton bases: managers kept for the whole run, and scene controllers.
#include "game/app/ManagerSingleton.h"
#include "game/app/SceneSingleton.h"
#include "GameManagers.h"
#include "TestSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

namespace {

// Init bumps a static count, which belongs to the class and not to an instance, so it still tells
// how often Init ran after a copy has been destroyed.
class CounterManager : public ManagerSingleton<CounterManager> {
public:
    static inline int inits = 0;

protected:
    void Init() override { ++inits; }
};

class FirstController : public SceneSingleton<FirstController> {
public:
    static inline int inits = 0;

protected:
    void Init() override { ++inits; }
};

// With this rule the newest controller takes over the instance and the older one stays alive, the
// reverse of the default used by FirstController.
class LatestController : public SceneSingleton<LatestController, SceneSingletonRule::LatestWins> {};

} // namespace

TEST(ManagerSingletonTest, TheFirstInstanceWinsIsKeptAcrossScenesAndInitialisedOnce) {
    CounterManager::inits = 0;
    LogCapture log;
    {
        // The engine lives in an inner block, so it is torn down at the closing brace, before the
        // checks that the instance has been cleared.
        engine::Engine engine;
        engine.Scenes().CreateScene("First");
        auto* first = engine::GameObject::Create("Managers")->AddComponent<CounterManager>();
        EXPECT_EQ(CounterManager::instance(), first);
        EXPECT_TRUE(CounterManager::isInitialized);
        // The object was created in scene First and has been moved to the persistent scene, which
        // is what lets it outlive scene changes.
        EXPECT_EQ(first->GetGameObject()->GetScene(), engine.Scenes().PersistentScene());

        auto* second = engine::GameObject::Create("Copy")->AddComponent<CounterManager>();
        // The copy is already marked destroyed when AddComponent returns; no frame has run yet.
        EXPECT_TRUE(second->IsDestroyed());
        EXPECT_EQ(CounterManager::instance(), first);
        EXPECT_EQ(CounterManager::inits, 1);
        EXPECT_TRUE(log.Has(spdlog::level::info, "Another instance of (anonymous namespace)::CounterManager is already exist! Destroying self..."));
    }
    // The program's end clears the instance, so a new run starts from scratch.
    EXPECT_EQ(CounterManager::instance(), nullptr);
    EXPECT_FALSE(CounterManager::isInitialized);
}

TEST(ManagerSingletonTest, ASecondManagersFileDestroysItselfAndTheFirstKeepsWorking) {
    engine::Engine engine;
    engine.Scenes().CreateScene("First");
    auto kept = GameManagers::Load();
    ASSERT_NE(kept.main, nullptr);
    ASSERT_NE(kept.gnb, nullptr);
    EXPECT_EQ(kept.main->GetGameObject()->GetScene(), engine.Scenes().PersistentScene());
    EXPECT_EQ(kept.firebase->m_userData, kept.user);

    // The count after the first load is the baseline: a leftover object from the second load would
    // raise it.
    const auto roots = engine.Scenes().PersistentScene()->Roots().size();

    auto again = GameManagers::Load();
    // The second load hands back the managers already in place, not its own copies.
    EXPECT_EQ(again.main, kept.main);
    EXPECT_EQ(again.gnb, kept.gnb);
    // The roots are counted after a frame, which gives the destroyed copies the chance to leave
    // the scene.
    engine.Frame();
    EXPECT_EQ(engine.Scenes().PersistentScene()->Roots().size(), roots) << "the copies are gone";
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Ctrl_Firebase>().size(), 1u);

    // Scene changes leave the kept managers as they are, still wired and at work.
    engine.Scenes().CreateScene("Other");
    // The scene in which the managers were first loaded goes away, and Other is there beforehand
    // so that a scene remains.
    engine.Scenes().UnloadScene("First");
    engine.Frame();
    ASSERT_EQ(MainManager::instance(), kept.main);
    EXPECT_EQ(kept.main->User, kept.user);
    kept.main->SetDT_Server("1700000000");
    EXPECT_TRUE(kept.main->m_bGetServerTime);
    // Accepting a small record shows that the user data still works after the change of scenes,
    // beyond its pointer being unchanged.
    EXPECT_TRUE(kept.user->SetUserData(R"({"hasCoins": 3})"));
}

TEST(SceneSingletonTest, TheFirstControllerOfAKindKeepsTheInstanceUntilItsSceneGoes) {
    engine::Engine engine;
    // The count is static and survives from one test to the next in the same process, so it starts
    // from zero here.
    FirstController::inits = 0;
    engine::Scene* home = engine.Scenes().CreateScene("Home");
    auto* first = engine::GameObject::Create("Home", home)->AddComponent<FirstController>();
    auto* second = engine::GameObject::Create("Again", home)->AddComponent<FirstController>();
    EXPECT_EQ(FirstController::instance(), first);
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(FirstController::inits, 1) << "only the controller that keeps the instance initialises";

    engine.Scenes().UnloadScene(home);
    // Unlike a manager, a scene controller goes with its scene and clears the instance, which
    // leaves the place free for the controller of the next scene.
    EXPECT_EQ(FirstController::instance(), nullptr);
    engine::Scene* next = engine.Scenes().CreateScene("Next");
    auto* third = engine::GameObject::Create("Home", next)->AddComponent<FirstController>();
    EXPECT_EQ(FirstController::Instance(), third);

    auto* older = engine::GameObject::Create("Game", next)->AddComponent<LatestController>();
    auto* newer = engine::GameObject::Create("Game", next)->AddComponent<LatestController>();
    EXPECT_EQ(LatestController::Instance(), newer);
    // Both controllers sit in the same scene, and losing the instance does not destroy the older
    // one.
    EXPECT_FALSE(older->IsDestroyed());
}
