#pragma once

#include "game/skydrift/CObjectBase.h"

#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

#include <vector>

namespace engine {
class Collider2D;
class GameObject;
class Rigidbody2D;
} // namespace engine

namespace Skydrift {

class SkinItem;

// The spirit bird the player steers: it follows the finger's target smoothly, knocks loose what it
// touches and picks up coins.
class CBird : public CObjectBase {
public:
    static inline engine::Ref<CBird> instance;

    engine::Ref<engine::GameObject> defaultSkinObject;
    std::vector<engine::Ref<SkinItem>> skinItems;
    engine::Vec2 targetPos{};

    void Awake() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    // A child's trigger contact, handled as the bird's own.
    void GetTriggerInfoFromChild(engine::Collider2D* other) { OnTriggerEnter2D(other); }
    void RemoveWhenUseBomb() override {}
    void Fields(engine::FieldVisitor& v) override;

    void UpdateSkin();
    engine::Rigidbody2D* Body() const { return m_Rigidbody2D.Get(); }

protected:
    void Init() override;

private:
    engine::Ref<engine::Rigidbody2D> m_Rigidbody2D;
};

} // namespace Skydrift
