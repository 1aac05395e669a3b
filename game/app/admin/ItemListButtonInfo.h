#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Text;
}

class SceneScript_InGameItems;

// An entry of the composed list: its label and kind; pressing it removes the entry.
class ItemListButtonInfo final : public engine::Behaviour {
public:
    engine::Ref<SceneScript_InGameItems> parent;
    int idx = 0;
    engine::Ref<engine::Text> text_Label;
    engine::Ref<engine::Text> text_Kind;

    void Set(int index, const std::string& label, const std::string& kind);
    // Wired in content: the row's button.
    void OnBtn_Remove();
    void Fields(engine::FieldVisitor& v) override;
};
