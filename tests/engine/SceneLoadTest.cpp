/*
 * Checks loading, activating and unloading scenes, both from builder functions and from JSON
 * files. Every test begins with the scene "Start" loaded, then loads others by key or index,
 * either at once with LoadSceneNow or over several frames through an operation it polls while
 * stepping the engine. Results are read from the operation, the scene manager, GameObject::Find
 * and the shared list g_log. Persistent objects and failed loads are covered as well.
 */
#include "Probe.h"
#include "TempContent.h"

#include "engine/core/Awaitables.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Logger : public Behaviour {
public:
    explicit Logger(std::string id_ = "") : id(std::move(id_)) {}
    std::string id;
    void Awake() override { g_log.push_back(id + ".Awake"); }
    void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

const std::string kHome = "Assets/Game/3)Scenes/Home";

class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        probe::RegisterProbeComponents();
        // The object is created with the scene passed in, so that it lands in the scene being
        // built.
        scenes().Registry().RegisterBuilder("Start", [](Scene& scene) {
            GameObject::Create("StartObject", &scene)->AddComponent<Logger>("old");
        });
        scenes().Registry().RegisterBuilder(kHome, [](Scene& scene) {
            GameObject::Create("HomeObject", &scene)->AddComponent<Logger>("new");
        });
        ASSERT_NE(scenes().LoadSceneNow("Start"), nullptr);
        // Loading "Start" has just logged "old.Awake"; dropping it lets each test begin with an
        // empty log.
        g_log.clear();
    }
    SceneManager& scenes() { return engine.Scenes(); }

    // Declared before the engine, so it is constructed first and destroyed last: the content is
    // still there while the engine shuts down.
    TempContent content;
    Engine engine{Engine::Options{true, 0.02f}};
};

TEST_F(SceneLoadTest, AsyncSingleLoadTakesFramesReportsProgressAndReplacesOtherScenes) {
    std::vector<std::string> loaded, unloaded;
    // The names are copied inside the callback, because the unloaded scene no longer exists when
    // the lists are compared.
    auto onLoaded = scenes().sceneLoaded.Subscribe([&](Scene* s) { loaded.push_back(s->Name()); });
    auto onUnloaded = scenes().sceneUnloaded.Subscribe([&](Scene* s) { unloaded.push_back(s->Name()); });
    auto op = scenes().LoadScene(kHome);
    int completions = 0;
    auto onCompleted = op->completed.Subscribe([&](SceneLoadOperation& done) {
        // By the time completed fires, the new scene is already the active one.
        ++completions;
        EXPECT_EQ(done.GetScene(), scenes().ActiveScene());
    });
    // The first value is read before any frame. Three frames then give 0.5, 0.9 and 1; the limit
    // of 10 values keeps a load that never finishes from looping forever.
    std::vector<float> progress{op->Progress()};
    while (!op->IsDone() && progress.size() < 10) {
        engine.Frame();
        progress.push_back(op->Progress());
    }
    EXPECT_EQ(progress, (std::vector<float>{0, 0.5f, 0.9f, 1}));
    EXPECT_FALSE(op->Failed());
    EXPECT_EQ(completions, 1);
    ASSERT_NE(scenes().ActiveScene(), nullptr);
    EXPECT_EQ(scenes().ActiveScene()->Name(), kHome);
    EXPECT_EQ(scenes().FindScene("Start"), nullptr);
    EXPECT_NE(GameObject::Find("HomeObject"), nullptr);
    EXPECT_EQ(GameObject::Find("StartObject"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{kHome}));
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Start"}));
    // The replaced scene's objects were told before the new scene woke.
    EXPECT_EQ(g_log, (std::vector<std::string>{"old.OnDestroy", "new.Awake"}));
}

TEST_F(SceneLoadTest, HeldActivationWaitsAtNinetyPercentAndLoadsActivateInOrder) {
    auto first = scenes().LoadScene(kHome, LoadSceneMode::Additive);
    // Set before the first frame is run, so the operation cannot activate beforehand.
    first->allowSceneActivation = false;
    scenes().Registry().RegisterBuilder("Extra", [](Scene& scene) { GameObject::Create("ExtraObject", &scene); });
    auto second = scenes().LoadScene("Extra", LoadSceneMode::Additive);
    // Twice the three frames a plain load needs in the test above, so second would be done by now
    // if the held load did not block it.
    engine.RunFrames(6);
    EXPECT_TRUE(first->IsReadyToActivate());
    EXPECT_FLOAT_EQ(first->Progress(), 0.9f);
    EXPECT_FALSE(first->IsDone());
    EXPECT_FALSE(second->IsDone());  // waits behind the held load
    EXPECT_NE(scenes().FindScene("Start"), nullptr);
    first->allowSceneActivation = true;
    // A single frame is enough for both: once first activates, second follows in the same frame.
    engine.Frame();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(second->IsDone());
    // Additive loads keep the active scene and the others, in the order they were asked for.
    EXPECT_EQ(scenes().ActiveScene()->Name(), "Start");
    std::vector<std::string> names;
    for (Scene* scene : scenes().LoadedScenes()) names.push_back(scene->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Start", kHome, "Extra", SceneManager::PersistentSceneName}));
}

TEST_F(SceneLoadTest, PersistentObjectsSurviveSingleLoadsAndUnloadByName) {
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<Logger>("keeper");
    // Moves the object into the persistent scene, which a single load does not replace.
    GameObject::DontDestroyOnLoad(keeper);
    Ref<GameObject> keeperRef(keeper);
    Scene* extra = scenes().LoadSceneNow(kHome, LoadSceneMode::Additive);
    ASSERT_NE(extra, nullptr);
    // Unloading by name takes effect at once: HomeObject cannot be found right after, with no
    // frame in between.
    EXPECT_TRUE(scenes().UnloadScene(kHome));
    EXPECT_EQ(GameObject::Find("HomeObject"), nullptr);
    auto op = scenes().LoadScene(kHome);
    engine.RunUntil([&] { return op->IsDone(); }, 10);
    // One more frame, so that a destruction deferred to the frame's end would show in the Ref and
    // the log.
    engine.Frame();
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(keeper->ActiveInHierarchy());
    EXPECT_EQ(keeper->GetScene(), scenes().PersistentScene());
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_FALSE(scenes().UnloadScene(SceneManager::PersistentSceneName));
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "keeper.OnDestroy"), 0);
}

TEST_F(SceneLoadTest, APersistentLoadAddsItsObjectsToThePersistentSceneAndLeavesTheOthers) {
    content.Write("scenes/Keepers.json", R"({"roots": [{"name": "Keeper", "components": [{"type": "Probe"}]}, {"name": "Helper"}]})");
    GameObject* kept = GameObject::Create("AlreadyKept");
    GameObject::DontDestroyOnLoad(kept);
    Scene* persistent = scenes().LoadSceneNow("Keepers", LoadSceneMode::Persistent);
    EXPECT_EQ(persistent, scenes().PersistentScene());
    // AlreadyKept plus the two roots from the file, Keeper and Helper. The load returns the
    // persistent scene itself and makes no new one.
    EXPECT_EQ(persistent->Roots().size(), 3u);
    EXPECT_EQ(scenes().ActiveScene()->Name(), "Start");
    EXPECT_NE(GameObject::Find("StartObject"), nullptr);
    GameObject* keeper = GameObject::Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    EXPECT_TRUE(keeper->GetComponent<probe::Probe>()->IsAwake());
    scenes().LoadSceneNow(kHome);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(GameObject::Find("AlreadyKept"), nullptr);
}

TEST_F(SceneLoadTest, SceneFilesAreFoundThroughTheIndexByKeyOrBuildOrderAndAwaitedFromATask) {
    // The position in the index is the build index: Town is 0 and Shop is 1. The ")" in the key
    // does not end the raw string, since only ")" followed by a quote does.
    content.Write("scenes/index.json", R"([{"key": "Assets/Game/3)Scenes/Town", "file": "Town.json"},
                                          {"key": "Shop", "file": "Shop.json"}])");
    content.Write("scenes/Town.json", R"({"roots": [{"name": "Square", "components": [{"type": "Probe", "fields": {"count": 3}}]}]})");
    content.Write("scenes/Shop.json", R"({"roots": [{"name": "Counter"}]})");
    bool resumed = false;
    // The coroutine reaches its captures through the lambda object, so the lambda is kept in a
    // named variable that lives until the test ends; a temporary would be gone when the task
    // resumes.
    auto waiter = [&]() -> Task {
        auto op = SceneManager::Instance()->LoadScene("Assets/Game/3)Scenes/Town");
        co_await WaitDone(op);
        // Stays false if the load failed, so the assertion below covers both the wake-up and the
        // success.
        resumed = !op->Failed();
    };
    engine.Tasks().Start(waiter());
    engine.RunUntil([&] { return resumed; }, 10);
    ASSERT_TRUE(resumed);
    GameObject* square = GameObject::Find("Square");
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->GetComponent<probe::Probe>()->count, 3);

    EXPECT_EQ(scenes().Registry().SceneCount(), 2);
    EXPECT_EQ(scenes().Registry().IndexOf("Shop"), 1);
    Scene* shop = scenes().LoadSceneNow(1);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->Name(), "Shop");
    EXPECT_NE(GameObject::Find("Counter"), nullptr);
    auto op = scenes().LoadScene(0, LoadSceneMode::Additive);
    engine.RunUntil([&] { return op->IsDone(); }, 10);
    ASSERT_NE(op->GetScene(), nullptr);
    // The scene takes its name from the key in the index, not from the file name Town.json.
    EXPECT_EQ(op->GetScene()->Name(), "Assets/Game/3)Scenes/Town");

    // A place the index does not have fails at once and leaves the scenes alone.
    auto beyond = scenes().LoadScene(2);
    // The index lists places 0 and 1, so 2 is just past the end. The operation comes back already
    // done, without a frame.
    EXPECT_TRUE(beyond->IsDone());
    EXPECT_NE(beyond->Error().find("no scene at build index 2 (the scene index lists 2)"), std::string::npos) << beyond->Error();
    EXPECT_EQ(scenes().LoadSceneNow(-1), nullptr);
    EXPECT_EQ(scenes().ActiveScene(), shop);
}

TEST_F(SceneLoadTest, FailedLoadsReportWhyAndLeaveTheCurrentSceneAlone) {
    content.Write("scenes/Broken.json", R"({"roots": [{"name": "Thing", "components": [{"type": "Probe", "fields": {"count": "many"}}]}]})");
    // Nothing is written for "Nowhere" or "../escape", and Broken has text where Probe's count
    // needs a number. Each must fail without touching the loaded scene, so all three can run one
    // after another.
    for (const char* key : {"Nowhere", "Broken", "../escape"}) {
        SCOPED_TRACE(key);
        auto op = scenes().LoadScene(key);
        engine.RunUntil([&] { return op->IsDone(); }, 10);
        EXPECT_TRUE(op->Failed());
        EXPECT_EQ(op->GetScene(), nullptr);
        EXPECT_EQ(scenes().ActiveScene()->Name(), "Start");
        EXPECT_NE(GameObject::Find("StartObject"), nullptr);
    }
    auto broken = scenes().LoadScene("Broken");
    engine.RunUntil([&] { return broken->IsDone(); }, 10);
    // The error leads to the exact spot: file, object, component and field.
    EXPECT_NE(broken->Error().find("Broken.json: object 'Thing', component 'Probe', field 'count'"), std::string::npos)
        << broken->Error();
    // The immediate load has no operation to carry an error; it reports failure with a null scene.
    EXPECT_EQ(scenes().LoadSceneNow("Nowhere"), nullptr);
}

} // namespace
