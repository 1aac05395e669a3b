#pragma once

#include "game/app/SceneSingleton.h"

#include "game/data/SkydriftItem.h"

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace Skydrift {

class CTouchManager;
class ResourcesAsset;

// The root of the flight scene: makes and sets up every other manager when the scene is created,
// takes the items of a run along and starts new runs (at the start, on retry and next stage).
class CGameManager : public SceneSingleton<CGameManager, SceneSingletonRule::LatestWins> {
public:
    // The tutorial flag of the current scene: the tutorial's screens, stage data and result buttons.
    static inline bool isTutorial = false;

    bool isTesting = false;  // level-design test: screens in list order
    bool isTestingTutorial = false;
    engine::Ref<engine::GameObject> dataManager;  // templates
    engine::Ref<engine::GameObject> endlessModeManager;
    engine::Ref<CTouchManager> touchManager;
    engine::Ref<engine::GameObject> tutorialBlackAlpha;
    engine::Ref<engine::GameObject> pombBtn;
    engine::Ref<engine::GameObject> nextBtn;
    engine::Ref<engine::GameObject> restartBtn;
    engine::Ref<engine::RectTransform> mainSuccessBtn;
    engine::Ref<engine::RectTransform> mainFailedBtn;
    engine::Ref<ResourcesAsset> resourcesAsset;
    bool shieldEquiped = false;
    bool magnetEquiped = false;

    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    virtual void InitForNewGame();
    // Takes a shield and a magnet along on this run when the player has them equipped.
    void ItemEquipCheck();

protected:
    void Init() override;

private:
    // Uses up one of the item for this run when it is equipped and held; true when it was taken.
    bool TakeAlong(SkydriftItem item);
};

} // namespace Skydrift
