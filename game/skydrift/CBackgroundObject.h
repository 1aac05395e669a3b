#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

#include <vector>

namespace engine {
class SpriteRenderer;
} // namespace engine

namespace Skydrift {

// One tile of a background layer, pivoted at its left edge; the layer lines its tiles up end to end.
class CBackgroundObject : public engine::Component {
public:
    float customWidth = 192;  // along the layer, in world units
    std::vector<engine::Ref<engine::SpriteRenderer>> endlessSprites;  // the pictures endless mode replaces

    engine::Vec2 Pos() const { return m_Pos; }
    void SetPos(engine::Vec2 position);
    float Left() const { return m_Pos.x; }
    float Right() const { return m_Pos.x + customWidth; }

    // The tile's place at the start of a run: `indexFromStart` tiles from the layer's origin.
    void InitForNewGame(int indexFromStart) { SetPos({customWidth * static_cast<float>(indexFromStart), 0}); }

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Vec2 m_Pos{};
};

} // namespace Skydrift
