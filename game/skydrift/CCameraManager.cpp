/*
 * Makes the background, fits the cameras to the screen and scrolls the background layers. Init has
 * to come first: it finds the cameras, reads the layer speeds from the new background and derives
 * the field size that placement, edges and zoom use. Tick then adds to one shared distance,
 * m_CameraPos, which CalCameraPos turns into an offset for each layer's camera. The bomb zoom
 * scales the sizes stored by Init, so repeated bombs do not add up.
 */
#include "game/skydrift/CCameraManager.h"

#include "game/skydrift/CMapObjManager.h"
#include "game/skydrift/CStaticValues.h"
#include "game/skydrift/RootManager.h"

#include "game/app/GameSetting.h"
#include "game/data/user_Episode1.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"

namespace Skydrift {

namespace {
engine::Camera* FirstCameraUnder(engine::Transform* anchor) {
    return anchor ? anchor->GetGameObject()->GetComponentInChildren<engine::Camera>(true) : nullptr;
}
} // namespace

CMapObjManager* CCameraManager::Background() const {
    return m_Background ? m_Background->GetComponentInChildren<CMapObjManager>(true) : nullptr;
}

engine::GameObject* CCameraManager::BackgroundTemplate() const {
    if (GameSetting::IsEp1_Game_EndlessMode && endlessBGObject) return endlessBGObject;
    user_Episode1* record = RootManager::Episode1();
    if (!RootManager::Exists() || !record) return defaultBGObject;
    const std::string& skin = record->EquipedSkinBackground;
    std::string name = GetSkinItemByName(skin);
    // A skin id without an entry gives an empty name, which skips the template lookup and ends in
    // the warning and the default.
    engine::GameObject* found = name.empty() ? nullptr : engine::TemplateLibrary::Instance().Prototype(name);
    if (!found) {
        engine::Log::Warn("CCameraManager: background skin '{}' has no background; showing the default", skin);
        return defaultBGObject;
    }
    return found;
}

void CCameraManager::Init() {
    m_GameCameras.clear();
    // An anchor without a camera still gets a null entry, so the index of a layer stays the same
    // across anchors, cameras, sizes and speeds.
    for (auto& anchor : m_Anchors) m_GameCameras.emplace_back(FirstCameraUnder(anchor));
    m_GameCameraSizes.assign(m_GameCameras.size(), 0);
    m_CameraTransforms.assign(m_GameCameras.size(), nullptr);

    engine::GameObject* background = BackgroundTemplate();
    m_Background = background ? engine::Instantiate(background) : nullptr;
    CMapObjManager* map = Background();
    bGLayerSpeeds = map ? map->bGLayerSpeeds : std::vector<float>{};
    // Only cameras that have a layer speed are used. With five cameras and three speeds, cameras 3
    // and 4 are switched off and their transforms stay null, which CalCameraPos skips.
    std::size_t layers = std::min(bGLayerSpeeds.size(), m_GameCameras.size());
    for (std::size_t i = layers; i < m_GameCameras.size(); ++i) {
        if (m_GameCameras[i]) m_GameCameras[i]->GetGameObject()->SetActive(false);
    }

    float aspect = engine::Screen::Aspect();
    m_CameraWidth = CStaticValues::baseHeight * aspect;
    float layerSize = m_HalfHeight * CStaticValues::mainCamSizeValue;
    for (std::size_t k = 0; k < layers; ++k) {
        if (!m_GameCameras[k]) continue;
        m_CameraTransforms[k] = m_GameCameras[k]->GetTransform();
        m_GameCameraSizes[k] = layerSize;
        m_GameCameras[k]->orthographicSize = layerSize;
    }
    // The orthographic size is half the view's height. A layer size of 54 on a 16:9 screen gives a
    // half width of 96 and a full width of 192.
    m_MainCamHeight = layerSize;
    m_MainCamHalfWidth = layerSize * aspect;
    m_MainCamWidth = m_MainCamHalfWidth * 2;
    if (m_MainCamAnchor) {
        // With the camera's centre half a width along y, the visible field starts at y = 0 and
        // ends at the full width.
        m_MainCamAnchor->SetPosition({0, m_MainCamHalfWidth, m_MainCamAnchor->Position().z});
        m_MainCamera = FirstCameraUnder(m_MainCamAnchor);
        for (engine::Camera* camera : m_MainCamAnchor->GetGameObject()->GetComponentsInChildren<engine::Camera>(true))
            camera->orthographicSize = m_MainCamHeight;
    }
    PlaceTileAnchors();
}

// Needs m_MainCamHalfWidth and the new background, so Init calls it last.
void CCameraManager::PlaceTileAnchors() {
    CMapObjManager* map = Background();
    if (!map) return;
    for (std::size_t i = 0; i < map->m_BGObjectAnchors.size() && i < m_Anchors.size(); ++i) {
        engine::Transform* tiles = map->m_BGObjectAnchors[i];
        if (!tiles || !m_Anchors[i]) continue;
        engine::Vec3 camera = m_Anchors[i]->Position();
        tiles->SetPosition({camera.x - m_MainCamHalfWidth, camera.y, tiles->Position().z});
    }
}

void CCameraManager::InitForNewGame() {
    m_CameraPos = 0;
    CalCameraPos();
}

// Positions come from the total distance, not from the previous position, so a layer cannot drift.
// At a distance of 100, a speed of 0.5 gives x = 50 and a speed of 0 stays put.
void CCameraManager::CalCameraPos() {
    for (std::size_t i = 0; i < bGLayerSpeeds.size() && i < m_CameraTransforms.size(); ++i) {
        if (engine::Transform* camera = m_CameraTransforms[i])
            camera->SetLocalPosition({m_CameraPos * bGLayerSpeeds[i], 0, camera->LocalPosition().z});
    }
}

void CCameraManager::Tick(float deltaPosx) {
    m_CameraPos += deltaPosx;
    CalCameraPos();
}

float CCameraManager::GetCameraStartPos(int layer) const {
    // A layer outside the camera list makes at() throw.
    engine::Transform* camera = m_CameraTransforms.at(layer);
    return camera->LocalPosition().x - m_MainCamHalfWidth;
}

float CCameraManager::GetCameraEndPos(int layer) const {
    engine::Transform* camera = m_CameraTransforms.at(layer);
    return camera->LocalPosition().x + m_MainCamHalfWidth;
}

std::string CCameraManager::GetSkinItemByName(const std::string& name) const {
    for (const auto& item : skinItems) {
        if (item.name == name) return item.templateName;
    }
    return {};
}

std::int32_t CCameraManager::GetSkinNumByName(const std::string& name) const {
    for (const auto& item : skinItems) {
        if (item.name == name) return item.number;
    }
    return 0;
}

void CCameraManager::OnBombEffect() { StartTask(BombEffect()); }

// After one frame the zoom runs from 0.9 to 1.2 in 0.05 seconds, holds for 0.1 seconds and returns
// to 1 in another 0.1. The first wait matches the first tween's length, so the two tweens follow
// each other.
engine::Task CCameraManager::BombEffect() {
    co_await engine::NextFrame{};
    engine::Tweens::Value(0.9f, 1.2f, 0.05f, [this](float v) { BombFirstAnimationCallback(v); }, this)
        .SetEase(engine::Ease::OutExpo);
    co_await engine::WaitSeconds(0.05f);
    co_await engine::WaitSeconds(0.1f);
    engine::Tweens::Value(1.2f, 1.f, 0.1f, [this](float v) { BombFirstAnimationCallback(v); }, this);
}

void CCameraManager::BombFirstAnimationCallback(float value) {
    for (std::size_t i = 0; i < bGLayerSpeeds.size() && i < m_GameCameras.size(); ++i) {
        if (bGLayerSpeeds[i] == 0 || !m_GameCameras[i] || !m_Anchors[i]) continue;
        float size = m_GameCameraSizes[i];
        m_GameCameras[i]->orthographicSize = size * value;
        engine::Vec3 anchor = m_Anchors[i]->Position();
        // Raising the anchor by the growth keeps the bottom edge still: size 54 at value 1.2
        // becomes 64.8, the anchor goes to y = 10.8, and the edge stays at -54.
        m_Anchors[i]->SetPosition({anchor.x, size * value - size, anchor.z});
    }
    if (!m_MainCamera || !m_MainCamAnchor) return;
    // Value 1.2 becomes a factor of 1.1, so a height of 54 gives 59.4. Down is +x for this camera,
    // so the anchor moves to x = -5.4 and the bottom edge stays at 54.
    float h = ((value - 1) * 0.5f + 1) * m_MainCamHeight;
    m_MainCamera->orthographicSize = h;
    engine::Vec3 anchor = m_MainCamAnchor->Position();
    m_MainCamAnchor->SetPosition({m_MainCamHeight - h, anchor.y, anchor.z});
}

void CCameraManager::Fields(engine::FieldVisitor& v) {
    v.Field("m_Anchors", m_Anchors);
    v.Field("m_MainCamAnchor", m_MainCamAnchor);
    v.Field("defaultBGObject", defaultBGObject);
    v.Field("endlessBGObject", endlessBGObject);
    v.Field("skinItems", skinItems);
}

} // namespace Skydrift
