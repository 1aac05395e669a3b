#pragma once

#include "game/data/ItemCommonInventoryInfo.h"
#include "game/data/ItemTypeInfo.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class InputField;
class Text;
class Toggle;
} // namespace engine

class SceneScript_InGameItems;

// A sub-code row of the item-list composer: one item of the kind's table, with its count or random
// range and a button that adds it to the list.
class tempInGameItemSubList final : public engine::Behaviour {
public:
    engine::Ref<SceneScript_InGameItems> parent;
    ItemTypeInfo info;
    ItemCommonInventoryInfo node;  // the entry it adds
    engine::Ref<engine::Text> tmp_SubId;
    engine::Ref<engine::Toggle> toggleIsRandom;
    engine::Ref<engine::InputField> if_Count;
    engine::Ref<engine::InputField> if_min;
    engine::Ref<engine::InputField> if_max;

    void Set(const ItemTypeInfo& kind, const std::string& subId);
    // Wired in content: the row's random toggle and add button.
    void OnToggle_Random(bool on);
    void OnBtn_Add();
    void Fields(engine::FieldVisitor& v) override;
};
