#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Vec2.h"

namespace engine {
class Transform;
}

namespace Skydrift {

// Base of every object that takes part in a flight: its kind, and a position kept as last set.
class CObjectBase : public engine::Behaviour {
public:
    enum class eType { ANGEL = 0, BIRD = 1, ENEMY = 2, GEM = 3, STAR = 4, FENCE = 5, GOAL = 6, MAX = 7 };

    eType ObjectType() const { return m_ObjectType; }
    // Reading gives the position last written here, not where the object has moved since.
    float X() const { return m_CurPos.x; }
    void SetX(float x) { SetPos({x, m_CurPos.y}); }
    float Y() const { return m_CurPos.y; }
    void SetY(float y) { SetPos({m_CurPos.x, y}); }
    engine::Vec2 Pos() const { return m_CurPos; }
    void SetPos(engine::Vec2 position);

    virtual void StartEvent() {}
    void Awake() override { Initialize(); }
    // What a bomb, or a hit the heroine absorbs, does to the object.
    virtual void RemoveWhenUseBomb() = 0;

    void Initialize();

protected:
    // The object's own set-up, once, when it is created.
    virtual void Init() = 0;

    engine::Transform* m_Transform = nullptr;
    engine::Vec2 m_CurPos{};
    eType m_ObjectType = eType::MAX;
    bool m_bIsInitialized = false;
};

} // namespace Skydrift
