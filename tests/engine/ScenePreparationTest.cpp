// A scene's load gathers what its objects declare, has it made off the main thread, shows that work
// in its progress, and wakes the scene only once it is done.
#include "TempContent.h"

#include "engine/core/AssetNeeds.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/PreparedAssets.h"
#include "engine/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace engine;

namespace {

// Names a picture it will show.
class Poster : public Component {
public:
    std::string sprite;
    // Lets the scene file fill in sprite, which has to happen before DeclareAssets can name it.
    void Fields(FieldVisitor& v) override { v.Field("sprite", sprite); }
    void DeclareAssets(AssetNeeds& needs) const override { needs.Sprite(sprite); }
};

// Work that lasts until the test lets it end.
class GatedJob : public BackgroundJob {
public:
    // Keeps only a reference, so the flag has to outlive the job.
    explicit GatedJob(const std::atomic<bool>& open) : m_open(open) {}

protected:
    // Looks at the flag every millisecond, which holds the worker thread without spinning at full
    // load.
    void Work() override {
        while (!m_open.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    const std::atomic<bool>& m_open;
};

TEST(ScenePreparationTest, ProgressCoversPreparationAndActivationWaitsForIt) {
    TempContent content;
    ComponentRegistry::Instance().Register<Poster>("Poster");
    // art/one appears on two objects and art/two on an inactive child, so the list of requests
    // shows both that duplicates merge and that inactive objects count.
    content.Write("scenes/Gallery.json", R"({"roots": [
      {"name": "Wall", "components": [{"type": "Poster", "fields": {"sprite": "art/one"}}],
       "children": [{"name": "Hidden", "active": false,
                     "components": [{"type": "Poster", "fields": {"sprite": "art/two"}}]}]},
      {"name": "Again", "components": [{"type": "Poster", "fields": {"sprite": "art/one"}}]}]})");
    std::atomic<bool> open{false};
    struct OpenAtEnd {
        std::atomic<bool>& gate;
        // Opens the gate even when the test is left before it reaches the line that does so.
        ~OpenAtEnd() { gate = true; }
    } openAtEnd{open};
    std::vector<std::string> asked;
    PreparedAssets::AddPreparer("gated", [&](const AssetNeeds& needs, PreparedAssets& out) {
        for (const auto& name : needs.Sprites()) {
            asked.push_back(name);
            // The same job goes to two places: the pool runs it, and out makes the load wait for
            // it.
            auto job = std::make_shared<GatedJob>(open);
            WorkerPool::Shared().Submit(job);
            out.Add(job);
        }
    });
    Engine engine{Engine::Options{true, 0.02f, true}};
    auto op = engine.Scenes().LoadScene("Gallery");
    engine.RunFrames(2);
    EXPECT_EQ(asked, (std::vector<std::string>{"art/one", "art/two"})) << "once each, inactive objects too";
    // Thirty frames are far more than an unhindered load needs, yet progress must stay from 0.5 up
    // to but not including 0.9, the value of a load that is ready to activate.
    for (int i = 0; i < 30; ++i) {
        engine.Frame();
        EXPECT_GE(op->Progress(), 0.5f);
        EXPECT_LT(op->Progress(), 0.9f);
    }
    EXPECT_FALSE(op->IsReadyToActivate());
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(GameObject::Find("Wall"), nullptr) << "the scene waits, asleep";

    open = true;
    // The limit is far higher than in a plain load, since the jobs end on worker threads in their
    // own time and not after a fixed number of frames.
    EXPECT_TRUE(engine.RunUntil([&] { return op->IsDone(); }, 10000));
    EXPECT_FALSE(op->Failed());
    EXPECT_EQ(op->Progress(), 1.f);
    EXPECT_NE(GameObject::Find("Wall"), nullptr);
}

} // namespace
