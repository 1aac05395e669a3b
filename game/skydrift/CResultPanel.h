#pragma once

#include "game/skydrift/SceneFound.h"

#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
} // namespace engine

namespace Skydrift {

// The end of a run until the result popup comes: a marked panel for a clear or a failure, with
// retry (a new run in the same scene) and home.
class CResultPanel : public SceneFound<CResultPanel> {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;  // the whole panel
    engine::Ref<engine::GameObject> stSuccess;
    engine::Ref<engine::GameObject> stFailed;
    engine::Ref<engine::Text> tmpStage;

    void Init();
    void OnSuccess() { Show(true); }
    void OnFailed() { Show(false); }
    void OnRetryBtnClicked();
    void OnMainBntClicked();
    bool IsShown() const;

    void Fields(engine::FieldVisitor& v) override;

private:
    void Show(bool success);
};

} // namespace Skydrift
