#include "game/app/PlaceholderScene.h"

#include "game/app/Ctrl_Scene.h"
#include "game/app/MainManager.h"
#include "game/ui/GNB.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace {
// Null while the main manager or its scene controller is absent; callers then do nothing.
Ctrl_Scene* SceneController() {
    const auto& main = MainManager::instance();
    return main && main->Scene ? main->Scene.Get() : nullptr;
}
} // namespace

void PlaceholderScene::Fields(engine::FieldVisitor& v) {
    v.Field("placeholderFor", placeholderFor);
    v.Field("uiMode", uiMode);
    v.Field("setMode", setMode);
    v.Field("tmp_Chapter", tmp_Chapter);
}

void PlaceholderScene::Start() {
    engine::Log::Info("placeholder scene: {}", placeholderFor);
    // The cast is unchecked, so uiMode must hold a number of UI.
    if (const auto& gnb = GNB::instance(); gnb && setMode) gnb->SetMode(static_cast<UI>(uiMode));
    if (auto* scene = SceneController()) {
        if (tmp_Chapter) tmp_Chapter->SetText(scene->NovelPlayScene().empty() ? "No chapter" : "Chapter " + scene->NovelPlayScene());
        // Comes last, so the text is set before the cover lifts.
        scene->OnFadeIn();
    }
}

void PlaceholderScene::OnBtn_Load(const std::string& sceneKey) {
    if (auto* scene = SceneController()) scene->Load(SceneType::SCENE, sceneKey);
}

void PlaceholderScene::OnBtn_Story(const std::string& chapterId) {
    if (auto* scene = SceneController()) scene->Load(SceneType::Novel, chapterId);
}
