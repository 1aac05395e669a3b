#pragma once

#include "game/data/ItemTypeInfo.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

class SceneScript_InGameItems;

// A kind button of the item-list composer: "code : desc"; pressing it selects the kind.
class ItemButtonInfo final : public engine::Behaviour {
public:
    engine::Ref<SceneScript_InGameItems> parent;
    ItemTypeInfo info;
    engine::Ref<engine::Text> text_Label;
    engine::Ref<engine::Image> img_Background;
    engine::Color normalColor = engine::Color::White();
    engine::Color selectedColor = engine::Color::FromRgba8(205, 188, 244);

    void Set(const ItemTypeInfo& kind);
    void ShowSelected(bool selected);
    // Wired in content: the row's button.
    void OnBtn_Select();
    void Fields(engine::FieldVisitor& v) override;
};
