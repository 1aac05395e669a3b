#pragma once

#include "game/skydrift/SceneFound.h"

#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Transform;
} // namespace engine

namespace Skydrift {

class CMapObjManager;

// The flight scene's cameras: the turned main camera over the play field (world +Y to the right,
// +X downwards) and one camera per background layer scrolling at that layer's speed. Chooses and
// makes the background, sizes the field from the screen's shape and plays the bomb's zoom.
class CCameraManager : public SceneFound<CCameraManager> {
public:
    enum class eCameraLayer { BG_Static = 0, BG_M1 = 1, BG_M2 = 2, BG_M3 = 3, BG_M4 = 4, MAIN = 5, EFFECT = 6, UI = 7 };

    // A background skin: the skin id, its number and the background template it shows.
    struct SkinItem {
        std::string name;
        std::int32_t number = 0;
        std::string templateName;

        template <typename V>
        void Visit(V& v) {
            v("name", name);
            v("number", number);
            v("template", templateName);
        }
    };

    std::vector<engine::Ref<engine::Transform>> m_Anchors;  // one per background layer camera
    engine::Ref<engine::Transform> m_MainCamAnchor;
    engine::Ref<engine::GameObject> defaultBGObject;  // templates
    engine::Ref<engine::GameObject> endlessBGObject;
    std::vector<SkinItem> skinItems;

    float MainCamHeight() const { return m_MainCamHeight; }
    float MainCamHalfWidth() const { return m_MainCamHalfWidth; }
    float MainCamWidth() const { return m_MainCamWidth; }
    float HalfHeight() const { return m_HalfHeight; }
    float CameraWidth() const { return m_CameraWidth; }
    const std::vector<float>& BGLayerSpeeds() const { return bGLayerSpeeds; }
    CMapObjManager* Background() const;
    engine::Camera* MainCamera() const { return m_MainCamera.Get(); }

    void Init();
    void InitForNewGame();
    void CalCameraPos();
    // Scrolls the background cameras on by `deltaPosx`, each layer at its own speed.
    void Tick(float deltaPosx);
    // A layer's visible span along its camera's x.
    float GetCameraStartPos(int layer) const;
    float GetCameraEndPos(int layer) const;
    // The template of the background skin of that id; empty when there is none.
    std::string GetSkinItemByName(const std::string& name) const;
    std::int32_t GetSkinNumByName(const std::string& name) const;

    void OnBombEffect();
    engine::Task BombEffect();
    // Zooms the moving layers by `value` and the field by half as much, each keeping its bottom edge.
    void BombFirstAnimationCallback(float value);

    void Fields(engine::FieldVisitor& v) override;

private:
    // The background the run shows: endless, built-in or the equipped skin's, falling back to the default.
    engine::GameObject* BackgroundTemplate() const;
    // Lines each layer's first tile up with the left edge of its camera's view.
    void PlaceTileAnchors();

    std::vector<engine::Ref<engine::Camera>> m_GameCameras;
    std::vector<float> m_GameCameraSizes;
    std::vector<engine::Ref<engine::Transform>> m_CameraTransforms;
    engine::Ref<engine::Camera> m_MainCamera;
    engine::Ref<engine::GameObject> m_Background;
    std::vector<float> bGLayerSpeeds;
    float m_CameraPos = 0;
    float m_MainCamHeight = 54;
    float m_MainCamHalfWidth = 96;
    float m_MainCamWidth = 192;
    float m_HalfHeight = 540;
    float m_CameraWidth = 1920;
};

} // namespace Skydrift
