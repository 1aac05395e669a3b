/*
 * Scrolls one screen down world y from its entry point to the heroine and turns the distance
 * covered into slider progress. Start fixes the speed, the travel range and whether this is the
 * last screen; LateUpdate then moves it each frame, starts its event and, at the end of the range,
 * asks the group manager for the next screen before removing itself. Objects knocked loose are
 * passed to CEnemyManager and survive the screen's removal.
 */
#include "game/skydrift/CEnemyGroup.h"

#include "game/skydrift/CAngel.h"
#include "game/skydrift/CCameraManager.h"
#include "game/skydrift/CDataManager.h"
#include "game/skydrift/CEnemyGroupManager.h"
#include "game/skydrift/CEnemyManager.h"
#include "game/skydrift/CInGameSliderManager.h"
#include "game/skydrift/CObjectBase.h"
#include "game/skydrift/CTemplateManager.h"
#include "game/skydrift/RootManager.h"

#include "game/app/GameSetting.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

namespace Skydrift {

namespace {
float HeroineY() { return CAngel::instance ? CAngel::instance->GetTransform()->Position().y : 0.f; }
} // namespace

void CEnemyGroup::Start() {
    CDataManager* data = CDataManager::Instance();
    float band = data ? data->ScrollSpeedPerLevel() : 1.f;
    float stage = data && RootManager::Exists() ? data->StageScroll() : 1.f;
    // A stage scroll of 1, a band of 1.2 and a maximum of 10 give 12, which LateUpdate multiplies
    // by 5 to move 60 units per second.
    scrollSpeed = stage * band * maxScrollSpeed;

    float entry = CCameraManager::Instance()->MainCamWidth() + kEntryMargin;
    GetTransform()->SetPosition({0, entry, 0});
    m_Childrens.clear();
    for (CObjectBase* child : GetGameObject()->GetComponentsInChildren<CObjectBase>(true)) m_Childrens.emplace_back(child);
    m_ChildList = m_Childrens;
    // Measured after the screen is placed at its entry point, so the range covers the whole trip.
    // A goal anchor at y 110 and a heroine at 5 give 105.
    if (m_GoalAnchor) m_MoveRangeSToB = m_GoalAnchor->Position().y - HeroineY();
    if (CInGameSliderManager* slider = CInGameSliderManager::Instance()) m_StartSliderValue = slider->Value();
    if (m_StartPosAnchor) {
        m_Rig = m_StartPosAnchor->GetComponent<engine::Rigidbody2D>();
        if (m_Rig) m_Rig->SetBodyType(engine::RigidbodyType2D::Kinematic);
    }

    CEnemyGroupManager* groups = CEnemyGroupManager::Instance();
    // The manager raises its count before it makes a screen, so the count already includes this
    // one: with 3 screens, the third sees 3 and is the last. Endless mode has no last screen.
    bool last = !GameSetting::IsEp1_Game_EndlessMode && groups && groups->MakeCountAtThisStage >= groups->totalScreens;
    CTemplateManager* templates = CTemplateManager::Instance();
    if (last && m_GoalAnchor && templates && templates->GoalObject()) {
        engine::GameObject* goal = engine::Instantiate(templates->GoalObject(), m_GoalAnchor);
        if (goal) {
            goal->GetTransform()->SetLocalPosition({0, 0, 0});
            m_bIsLastAnchorThisStage = true;
            // The range is measured again to the goal line itself.
            m_MoveRangeSToB = goal->GetTransform()->Position().y - HeroineY();
        }
    }
}

void CEnemyGroup::LateUpdate() {
    if (!m_StartPosAnchor) return;
    float width = CCameraManager::Instance()->MainCamWidth();
    float a = m_StartPosAnchor->Position().y - engine::Time::DeltaTime() * 5 * scrollSpeed;
    // The distance covered since entry. With a width of 40 the entry is at 50, so at y 30 the sum
    // is 20; over a range of 80 that adds 0.25 to the slider value taken at the start.
    m_MoveSum = width + kEntryMargin - a;
    if (CInGameSliderManager* slider = CInGameSliderManager::Instance(); slider && m_MoveRangeSToB != 0)
        slider->SetCur(m_StartSliderValue + m_MoveSum / m_MoveRangeSToB);
    engine::Transform* transform = GetTransform();
    transform->SetPosition({transform->Position().x, a, 0});
    if (a <= width - m_EventStartXPos) StartEvent();
    // An ordinary screen makes its successor and goes, while the last one makes none and stays in
    // place of being removed.
    if (m_MoveRangeSToB <= m_MoveSum) {
        if (!m_bIsLastAnchorThisStage) {
            if (CEnemyGroupManager* groups = CEnemyGroupManager::Instance()) groups->CreateNewGroup();
            Remove(false);
        }
        m_MoveSum = m_MoveRangeSToB;
    }
}

void CEnemyGroup::StartEvent() {
    if (m_bIsStartedEvent) return;
    m_bIsStartedEvent = true;
    // This only empties the list of riders; the objects themselves stay attached to the screen and
    // are destroyed with it unless released.
    m_ChildList.clear();
}

void CEnemyGroup::ReleaseParent(CObjectBase* item) {
    // References to objects already destroyed are dropped in the same pass.
    std::erase_if(m_ChildList, [&](const engine::Ref<CObjectBase>& child) { return child.Get() == item || !child; });
    CEnemyManager::Instance().Add(item);
    // A special obstacle leaves with its whole root, and a swinging one stays on its fixed point.
    engine::Transform* transform = item->GetTransform();
    // Still attached, the loose body would keep scrolling with the screen and be destroyed with
    // it.
    if (transform->Parent()) transform->SetParent(nullptr, true);
}

// Pass true when the manager is walking its own list: erasing this group from that list during the
// walk would invalidate the loop.
void CEnemyGroup::Remove(bool bisCallFromGroupList) {
    if (!bisCallFromGroupList) {
        if (CEnemyGroupManager* groups = CEnemyGroupManager::Instance()) groups->Remove(this);
    }
    if (m_StartPosAnchor) engine::GameObject::Destroy(m_StartPosAnchor->GetGameObject());
    engine::GameObject::Destroy(GetGameObject());
}

void CEnemyGroup::RemoveAll() {
    for (auto& child : m_ChildList) {
        if (child) engine::GameObject::Destroy(child->GetGameObject());
    }
    Remove(true);
}

void CEnemyGroup::Fields(engine::FieldVisitor& v) {
    v.Field("m_EventStartXPos", m_EventStartXPos);
    v.Field("m_StartPosAnchor", m_StartPosAnchor);
    v.Field("m_GoalAnchor", m_GoalAnchor);
    v.Field("maxScrollSpeed", maxScrollSpeed);
}

} // namespace Skydrift
