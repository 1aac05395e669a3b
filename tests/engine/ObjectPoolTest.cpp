/*
 * Checks an ObjectPool loaded from a scene file: how it makes copies of a template, hands them
 * out, takes them back and forgets destroyed ones. The test is one running story in which each
 * step relies on the copies left by the step before. The Shot component counts its Awake and
 * OnEnable calls in static members, which tells a new copy from a reused one.
 */
#include "TempContent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/CoreComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Shot : public Behaviour {
public:
    static inline int awakes = 0;
    static inline int enables = 0;
    int hits = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override {
        ++enables;
        hits = 0;
    }
};

} // namespace

TEST(ObjectPoolTest, HandsOutCopiesOfItsTemplateAndReusesTheOnesTakenBack) {
    TempContent content;
    Engine engine;
    RegisterCoreComponents();
    // The JSON files name component types by text, so the types are registered before the scene is
    // loaded.
    ComponentRegistry::Instance().Register<Shot>("Shot");
    // The counters are static and would carry over from an earlier run in the same process.
    Shot::awakes = Shot::enables = 0;
    content.Write("templates/Bullet.json", R"({"name": "Bullet", "components": [{"type": "Shot"}]})");
    content.Write("scenes/Range.json", R"({"roots": [
        {"name": "Bullets", "components": [{"type": "ObjectPool", "fields": {"original": {"template": "Bullet"}, "prewarm": 2}}]},
        {"name": "Field"}]})");
    ASSERT_NE(engine.Scenes().LoadSceneNow("Range"), nullptr);
    auto* pool = GameObject::Find("Bullets")->GetComponent<ObjectPool>();
    EXPECT_EQ(pool->IdleCount(), 2u);
    EXPECT_EQ(Shot::awakes, 0) << "prewarmed copies wait without waking";

    Transform* field = GameObject::Find("Field")->GetTransform();
    GameObject* first = pool->Get({3, 4, 0}, 90, field);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->ActiveInHierarchy());
    EXPECT_EQ(first->GetTransform()->Parent(), field);
    EXPECT_FLOAT_EQ(first->GetTransform()->Position().x, 3);
    first->GetComponent<Shot>()->hits = 5;
    GameObject* second = pool->Get();
    GameObject* third = pool->Get();
    EXPECT_EQ(pool->Count(), 3u) << "an empty pool makes another copy";
    // Called without a parent, Get leaves the copy under the pool's own object.
    EXPECT_EQ(third->GetTransform()->Parent(), pool->GetTransform());

    pool->Release(first);
    pool->Release(first);  // taken back once only
    EXPECT_FALSE(first->ActiveSelf());
    // The second Release of the same object changes nothing: one copy is idle, not two, so it
    // cannot be handed out twice.
    EXPECT_EQ(pool->IdleCount(), 1u);
    EXPECT_EQ(pool->Get(), first);
    EXPECT_EQ(first->GetComponent<Shot>()->hits, 0) << "a reused copy starts afresh in OnEnable";
    // Three copies woke once each. Enables are one higher, because first was enabled a second time
    // when it was reused.
    EXPECT_EQ(Shot::awakes, 3);
    EXPECT_EQ(Shot::enables, 4);

    // Someone else's object is left alone; a copy destroyed elsewhere is forgotten.
    GameObject* stranger = GameObject::Create("Stranger");
    pool->Release(stranger);
    EXPECT_TRUE(stranger->ActiveSelf());
    GameObject::Destroy(second);
    engine.Frame();
    // Of the three copies second is gone, and the stranger was never counted, which leaves first
    // and third.
    EXPECT_EQ(pool->Count(), 2u);
    pool->Release(third);
    EXPECT_EQ(pool->Get(), third);
}
