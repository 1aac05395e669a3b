/*
 * Finds a skin by name in a party member's list and switches its objects on. WearOrDefault builds
 * on Wear, which builds on ObjectsByName, and the list of objects found decides whether the
 * fallback is needed.
 */
#include "game/skydrift/SkinItem.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Skydrift {

void SkinItem::Fields(engine::FieldVisitor& v) {
    v.Field("name", name);
    v.Field("skinObjects", skinObjects);
}

std::vector<engine::GameObject*> SkinItem::ObjectsByName(const std::vector<engine::Ref<SkinItem>>& items, const std::string& name) {
    std::vector<engine::GameObject*> objects;
    if (name.empty()) return objects;
    for (const auto& item : items) {
        if (!item || item->name != name) continue;
        for (const auto& object : item->skinObjects) {
            // Empty references in the list are skipped, so the result holds no nulls.
            if (object) objects.push_back(object);
        }
        // Names are taken as unique: a later item with the same name is not looked at.
        break;
    }
    return objects;
}

bool SkinItem::Wear(const std::vector<engine::Ref<SkinItem>>& items, const char* slot, const std::string& name) {
    engine::Log::Info("{}{}", slot, name);
    auto objects = ObjectsByName(items, name);
    for (engine::GameObject* object : objects) object->SetActive(true);
    // Also false when the skin exists but has no objects left to show.
    return !objects.empty();
}

void SkinItem::WearOrDefault(const std::vector<engine::Ref<SkinItem>>& items, const char* slot, const std::string& name,
                             engine::GameObject* fallback) {
    if (Wear(items, slot, name) || !fallback) return;
    engine::Log::Warn("{} '{}' has no skin; showing the default", slot, name);
    fallback->SetActive(true);
}

} // namespace Skydrift
