/*
 * Steps scene loads through the stages stored in each operation and keeps the list of scenes they
 * end up in. A requested load waits in m_pendingLoads, where ProcessPendingLoads takes it through
 * Read, Build, MarkReady and Activate; LoadSceneNow runs the same steps in one call. Both routes
 * end in Finish, directly or by way of Fail. Unloading has two halves: UnloadScene destroys the
 * roots and clears the loaded flag, and ReleaseUnloadedScenes later takes such scenes off the list
 * and frees them, so a raw Scene pointer must not be kept past that point.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/ContentJson.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/SceneAssets.h"

#include <algorithm>

namespace engine {

namespace {
SceneManager* g_instance = nullptr;
}

// The persistent scene has handle 0 and stays outside m_scenes, whose handles count up from 1.
// Code that walks m_scenes has to add it separately, as LoadedScenes and FindScene do.
SceneManager::SceneManager() : m_persistent(std::make_unique<Scene>(PersistentSceneName, 0)) { g_instance = this; }

SceneManager::~SceneManager() {
    if (g_instance == this) g_instance = nullptr;
}

SceneManager* SceneManager::Instance() { return g_instance; }

Scene* SceneManager::CreateScene(std::string name) {
    m_scenes.push_back(std::make_unique<Scene>(std::move(name), m_nextHandle++));
    Scene* scene = m_scenes.back().get();
    if (!m_active) m_active = scene;
    sceneLoaded.Raise(scene);
    return scene;
}

// Null, an unloaded scene and the persistent scene are ignored without a message, and the active
// scene stays as it was.
void SceneManager::SetActiveScene(Scene* scene) {
    if (scene && scene->IsLoaded() && scene != m_persistent.get()) m_active = scene;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& scene : m_scenes)
        if (scene->IsLoaded()) out.push_back(scene.get());
    out.push_back(m_persistent.get());
    return out;
}

Scene* SceneManager::FindScene(const std::string& name) const {
    for (const auto& scene : m_scenes)
        if (scene->IsLoaded() && scene->Name() == name) return scene.get();
    return name == PersistentSceneName ? m_persistent.get() : nullptr;
}

void SceneManager::UnloadScene(Scene* scene) {
    if (!scene || scene == m_persistent.get() || !scene->IsLoaded()) return;
    scene->DestroyAllRoots();
    scene->SetLoaded(false);
    // The active role passes to the earliest loaded scene left: with A, B and C loaded and B
    // active, unloading B makes A active. With none left it becomes null, not the persistent
    // scene.
    if (m_active == scene) {
        m_active = nullptr;
        for (const auto& other : m_scenes)
            if (other->IsLoaded()) {
                m_active = other.get();
                break;
            }
    }
}

bool SceneManager::UnloadScene(const std::string& name) {
    Scene* scene = FindScene(name);
    if (!scene || scene == m_persistent.get()) return false;
    UnloadScene(scene);
    return true;
}

void SceneManager::ReleaseUnloadedScenes() {
    // Unloaded scenes leave m_scenes before anyone is told, so handlers see a list without them
    // and may add scenes to it. They are freed when this vector goes out of scope, after the last
    // handler, so the pointer given to sceneUnloaded must not be stored.
    std::vector<std::unique_ptr<Scene>> released;
    for (auto& scene : m_scenes)
        if (!scene->IsLoaded()) released.push_back(std::move(scene));
    if (released.empty()) return;
    m_scenes.erase(std::remove(m_scenes.begin(), m_scenes.end(), nullptr), m_scenes.end());
    for (auto& scene : released) {
        if (Engine* engine = Engine::Instance()) engine->NotifySceneUnloading(*scene);
        sceneUnloaded.Raise(scene.get());
    }
}

void SceneManager::DestroyEverything() {
    // Pending loads go first, so that no later pass can activate one of them into the emptied
    // manager. The Scene objects and the active pointer stay.
    m_pendingLoads.clear();
    m_templates.Clear();
    for (auto& scene : m_scenes) scene->DestroyAllRoots();
    m_persistent->DestroyAllRoots();
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadScene(const std::string& key, LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoadOperation>(key, mode);
    m_pendingLoads.push_back(op);
    return op;
}

// allowSceneActivation is not consulted here. A failed Read or Build leaves the operation done,
// which skips the remaining steps and returns null.
Scene* SceneManager::LoadSceneNow(const std::string& key, LoadSceneMode mode) {
    SceneLoadOperation op(key, mode);
    Read(op);
    if (!op.IsDone()) Build(op);
    if (!op.IsDone()) {
        op.m_assets.FinishAll();
        MarkReady(op);
        Activate(op, nullptr);
    }
    return op.GetScene();
}

// For a bad index this fills `error` and returns a label such as "#7", so that the failure log has
// something to name. On success `error` is left untouched; callers test whether it is empty.
std::string SceneManager::KeyAt(int buildIndex, std::string& error) {
    if (auto key = m_registry.KeyAt(buildIndex)) return *key;
    error = "there is no scene at build index " + std::to_string(buildIndex) + " (the scene index lists " +
            std::to_string(m_registry.SceneCount()) + ")";
    return "#" + std::to_string(buildIndex);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    std::string error;
    auto op = std::make_shared<SceneLoadOperation>(KeyAt(buildIndex, error), mode);
    if (error.empty()) m_pendingLoads.push_back(op);
    else Fail(*op, std::move(error));  // done at once: there is nothing to read
    return op;
}

Scene* SceneManager::LoadSceneNow(int buildIndex, LoadSceneMode mode) {
    std::string error;
    std::string key = KeyAt(buildIndex, error);
    if (!error.empty()) {
        SceneLoadOperation op(key, mode);
        Fail(op, std::move(error));
        return nullptr;
    }
    return LoadSceneNow(key, mode);
}

void SceneManager::ProcessPendingLoads(const std::function<void()>& flushDestroys) {
    // Handlers may ask for more loads; those begin next frame.
    auto pending = m_pendingLoads;
    // Behind an unfinished operation, later ones still read and build but do not activate: while A
    // waits for its assets, a ready B stays ready. If A activates in this pass, B can follow in
    // the same pass.
    bool earlierWaiting = false;
    for (auto& op : pending) {
        switch (op->m_stage) {
        case SceneLoadOperation::Stage::Requested: Read(*op); break;
        case SceneLoadOperation::Stage::Read: Build(*op); break;
        case SceneLoadOperation::Stage::Built:
            if (!op->m_assets.IsDone()) break;
            MarkReady(*op);
            [[fallthrough]];
        case SceneLoadOperation::Stage::Ready:
            if (!earlierWaiting && op->allowSceneActivation) Activate(*op, flushDestroys);
            break;
        case SceneLoadOperation::Stage::Done: break;
        }
        earlierWaiting = earlierWaiting || !op->IsDone();
    }
    std::erase_if(m_pendingLoads, [](const auto& op) { return op->IsDone(); });
}

void SceneManager::Read(SceneLoadOperation& op) {
    op.m_source = m_registry.Find(op.m_key);
    if (!op.m_source.error.empty()) return Fail(op, op.m_source.error);
    // A scene with a builder has no file: its document stays null, Build loads no roots for it,
    // and the builder itself runs in Activate.
    if (!op.m_source.file.empty()) {
        std::vector<LoadError> errors;
        if (!ContentJson::ReadFile(op.m_source.file, op.m_document, errors)) return Fail(op, JoinErrors(errors));
    }
    op.m_stage = SceneLoadOperation::Stage::Read;
    op.m_progress = 0.5f;
}

void SceneManager::Build(SceneLoadOperation& op) {
    if (!op.m_source.file.empty()) {
        ObjectLoader loader(op.m_source.file.string(), m_templates);
        op.m_roots = loader.LoadRoots(op.m_document);
        op.m_document = nullptr;
        // A single loader error fails the whole scene; Fail then drops the roots that did load.
        if (!loader.Errors().empty()) return Fail(op, JoinErrors(loader.Errors()));
    }
    // What the objects will show and play is made on the workers while the load waits.
    AssetNeeds needs;
    for (const auto& root : op.m_roots) needs.Collect(*root);
    op.m_assets = PreparedAssets::Start(needs);
    if (Engine* engine = Engine::Instance(); !engine || !engine->GetOptions().loadInBackground) op.m_assets.FinishAll();
    op.m_stage = SceneLoadOperation::Stage::Built;
    // A queued load that becomes ready here still activates in a later pass at the earliest,
    // because ProcessPendingLoads leaves the operation after Build.
    if (op.m_assets.IsDone()) MarkReady(op);
}

// Ends the stretch in which Progress() follows the assets: half made reads 0.5 + 0.39 * 0.5 =
// 0.695, and ready reads 0.9.
void SceneManager::MarkReady(SceneLoadOperation& op) {
    op.m_stage = SceneLoadOperation::Stage::Ready;
    op.m_progress = 0.9f;
}

void SceneManager::Activate(SceneLoadOperation& op, const std::function<void()>& flushDestroys) {
    // The new scene exists (holding its objects back) before the old ones go, so that anything
    // made meanwhile, even by their OnDestroy, lands in it. A persistent load adds to the
    // persistent scene instead, whose objects already awake stay as they are.
    bool persistent = op.m_mode == LoadSceneMode::Persistent;
    if (!persistent) m_scenes.push_back(std::make_unique<Scene>(op.m_key, m_nextHandle++));
    Scene* scene = persistent ? m_persistent.get() : m_scenes.back().get();
    scene->HoldActivation(true);
    if (op.m_mode == LoadSceneMode::Single) {
        // Set before the others are unloaded, so that UnloadScene does not pass the active role
        // along the old scenes. LoadedScenes returns a copy that includes the persistent scene,
        // which UnloadScene refuses.
        m_active = scene;
        for (Scene* other : LoadedScenes())
            if (other != scene) UnloadScene(other);
        if (flushDestroys) flushDestroys();
    } else if (!m_active && !persistent) {
        m_active = scene;
    }
    // Every object of the scene exists before the first Awake runs.
    for (auto& root : op.m_roots) GameObject::Attach(std::move(root), scene);
    op.m_roots.clear();
    scene->Service<SceneAssets>().Keep(std::move(op.m_assets));
    // Runs while the scene is still held back, after the roots from a file are attached and before
    // ActivateRoots.
    if (op.m_source.builder) op.m_source.builder(*scene);
    scene->HoldActivation(false);
    GameObject::ActivateRoots(scene->Roots());
    op.m_scene = scene;
    if (!persistent) sceneLoaded.Raise(scene);
    Finish(op);
}

// The progress stays where the load stopped: 0 after a failed read, 0.5 after a failed build.
// `error` must not be empty, since Failed() tests nothing else.
void SceneManager::Fail(SceneLoadOperation& op, std::string error) {
    op.m_error = std::move(error);
    op.m_roots.clear();
    Log::Error("loading scene '{}' failed:\n{}", op.m_key, op.m_error);
    Finish(op);
}

void SceneManager::Finish(SceneLoadOperation& op) {
    // The stage and progress are set before the raise, so that handlers of `completed` already see
    // the operation as done.
    op.m_stage = SceneLoadOperation::Stage::Done;
    if (!op.Failed()) op.m_progress = 1;
    op.completed.Raise(op);
}

} // namespace engine
