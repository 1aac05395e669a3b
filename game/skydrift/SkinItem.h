#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Skydrift {

// One skin of a party member: the skin id and the objects that show it (hidden until it is worn).
class SkinItem : public engine::Component {
public:
    std::string name;
    std::vector<engine::Ref<engine::GameObject>> skinObjects;

    void Fields(engine::FieldVisitor& v) override;

    // The objects of the first item named `name`; none for an empty name or one no item has.
    static std::vector<engine::GameObject*> ObjectsByName(const std::vector<engine::Ref<SkinItem>>& items, const std::string& name);
    // Shows the objects of the skin `name` worn in a slot; says whether any were shown.
    static bool Wear(const std::vector<engine::Ref<SkinItem>>& items, const char* slot, const std::string& name);
    // The same for the slot a party member cannot be seen without: an unknown skin shows `fallback`.
    static void WearOrDefault(const std::vector<engine::Ref<SkinItem>>& items, const char* slot, const std::string& name,
                              engine::GameObject* fallback);
};

} // namespace Skydrift
