#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Rigidbody2D;
class Transform;
} // namespace engine

namespace Skydrift {

class CObjectBase;

// One screen of a stage: a hand-made template of obstacles, pickups and triggers between a start
// anchor and a goal anchor. It comes in from beyond the right edge, drives the progress bar, and
// once its goal anchor reaches the heroine it makes the next screen and goes. The last screen
// carries the goal line instead.
class CEnemyGroup : public engine::Behaviour {
public:
    float m_EventStartXPos = 0;  // how far in from the right edge the screen's event starts
    engine::Ref<engine::Transform> m_StartPosAnchor;
    engine::Ref<engine::Transform> m_GoalAnchor;
    float maxScrollSpeed = 10;
    float scrollSpeed = 0;

    bool m_bIsStartedEvent = false;
    bool m_bIsLastAnchorThisStage = false;
    float m_MoveRangeSToB = 0;
    float m_MoveSum = 0;
    float m_StartSliderValue = 0;

    // The objects still riding along with the screen.
    const std::vector<engine::Ref<CObjectBase>>& ChildList() const { return m_ChildList; }

    void Start() override;
    void LateUpdate() override;
    void Fields(engine::FieldVisitor& v) override;

    void StartEvent();
    // An object knocked loose leaves the screen for the world, keeping where it is.
    void ReleaseParent(CObjectBase* item);
    // Destroys what still rides along, then the screen.
    void RemoveAll();
    void Remove(bool bisCallFromGroupList);

    // Screens come in this far beyond the field's right edge.
    static constexpr float kEntryMargin = 10;

private:
    engine::Ref<engine::Rigidbody2D> m_Rig;
    std::vector<engine::Ref<CObjectBase>> m_Childrens;
    std::vector<engine::Ref<CObjectBase>> m_ChildList;
};

} // namespace Skydrift
