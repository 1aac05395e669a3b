/*
 * Loads the scene behind a catalogue key in two stages: KeyLoadOperation gets the files into the
 * cache, then SceneManager builds the scene from the cached main file. Advance starts the second
 * stage once and afterwards mirrors its progress and outcome.
 */
#include "engine/assets/CatalogSceneOperation.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

CatalogSceneOperation::CatalogSceneOperation(std::string key, LoadSceneMode mode, bool activateOnLoad)
    : KeyLoadOperation(std::move(key), {CatalogKeyType::Scene}), m_mode(mode), m_activateOnLoad(activateOnLoad) {}

void CatalogSceneOperation::Advance(AssetCatalog& catalog) {
    if (!FilesReady(catalog)) return;
    SceneManager* scenes = SceneManager::Instance();
    if (!scenes) return Fail("cannot load '" + Key() + "': no engine runs");
    if (!m_load) {
        catalog.RegisterTemplates(Files(), Document());
        // LoadScene is given only the key, so the key must be registered with its cached file
        // first.
        scenes->Registry().RegisterFile(Key(), catalog.Cache().PathOf(Document().files.at(MainFile())));
        m_load = scenes->LoadScene(Key(), m_mode);
        m_load->allowSceneActivation = m_activateOnLoad;
        m_loadCompleted = m_load->completed.Subscribe([this](SceneLoadOperation& load) {
            if (Scene* scene = load.GetScene()) m_sceneHandle = scene->Handle();
        });
    }
    float loaded = m_load->Progress();
    // After a download each stage is worth half: files complete and the scene at 0.4 give 0.5 +
    // 0.2 = 0.7.
    SetProgress(Downloaded() ? 0.5f * DownloadProgress() + 0.5f * loaded : loaded);
    if (m_load->Failed()) return Fail("the scene '" + Key() + "' does not load: " + m_load->Error());
    // A load held back cannot finish before Activate(), so being ready to activate already counts
    // as success.
    if (m_load->IsDone() || (!m_activateOnLoad && m_load->IsReadyToActivate())) Succeed();
}

std::shared_ptr<SceneLoadOperation> CatalogSceneOperation::Activate() {
    if (!Succeeded()) return nullptr;
    m_load->allowSceneActivation = true;
    return m_load;
}

Scene* CatalogSceneOperation::GetScene() const {
    // Handle 0 means the load's completion has not delivered a scene.
    if (m_sceneHandle == 0 || !SceneManager::Instance()) return nullptr;
    // A scene unloaded since (by a later single load, for one) reads as gone.
    for (Scene* loaded : SceneManager::Instance()->LoadedScenes())
        if (loaded->Handle() == m_sceneHandle) return loaded;
    return nullptr;
}

} // namespace engine
