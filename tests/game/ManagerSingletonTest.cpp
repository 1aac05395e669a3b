/*
 * Checks the life of a manager singleton: the first component added becomes the instance, moves to
 * the persistent scene and runs Init once, while a second one destroys itself. The engine lives in
 * an inner scope so that its end can be observed too.
 */
#include "game/app/ManagerSingleton.h"
#include "TestSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

namespace {

class CounterManager : public ManagerSingleton<CounterManager> {
public:
    static inline int inits = 0;
    void Init() override { ++inits; }
};

} // namespace

TEST(ManagerSingletonTest, TheFirstInstanceWinsIsKeptAcrossScenesAndInitialisedOnce) {
    // The counter is static and outlives the engine, so it is reset in case the test is repeated
    // in one process.
    CounterManager::inits = 0;
    LogCapture log;
    {
        engine::Engine engine;
        engine.Scenes().CreateScene("First");
        auto* first = engine::GameObject::Create("Managers")->AddComponent<CounterManager>();
        EXPECT_EQ(CounterManager::instance(), first);
        EXPECT_TRUE(CounterManager::isInitialized);
        EXPECT_EQ(first->GetGameObject()->GetScene(), engine.Scenes().PersistentScene());

        auto* second = engine::GameObject::Create("Copy")->AddComponent<CounterManager>();
        EXPECT_TRUE(second->IsDestroyed());
        EXPECT_EQ(CounterManager::instance(), first);
        EXPECT_EQ(CounterManager::inits, 1);
        EXPECT_TRUE(log.Has(spdlog::level::info, "Another instance of (anonymous namespace)::CounterManager is already exist! Destroying self..."));
    }
    // The program's end clears the instance, so a new run starts from scratch.
    EXPECT_EQ(CounterManager::instance(), nullptr);
    EXPECT_FALSE(CounterManager::isInitialized);
}
