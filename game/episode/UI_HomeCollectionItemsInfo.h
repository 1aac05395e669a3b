#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <array>

namespace engine {
class Text;
}

// An area's collection panel: six slots, each a "held/needed" count and an overlay shown while the
// player holds fewer than the area asks for.
class UI_HomeCollectionItemsInfo : public engine::Component {
public:
    static constexpr int kSlots = 6;
    std::array<engine::Ref<engine::Text>, kSlots> tmpItemCount;     // tmpItemCount1 ... 6
    std::array<engine::Ref<engine::GameObject>, kSlots> stOverItem;  // stOverItem1 ... 6

    void Fields(engine::FieldVisitor& v) override;
};
