/*
 * Finds a collection item's icon by a linear search through the wired list, with a default sprite
 * for unknown codes.
 */
#include "game/episode/CollectItemIcons.h"

#include "engine/core/Catalogue.h"
#include "engine/core/FieldVisitor.h"

#include <algorithm>

void CollectItemIcons::Fields(engine::FieldVisitor& v) {
    v.Field("CollectItems", CollectItems);
    v.Field("DefaultIcon", DefaultIcon, engine::Catalogue::Sprite);
}

const Sto_ItemIcon* CollectItemIcons::FindIcon(const std::string& code) const {
    auto found = std::find_if(CollectItems.begin(), CollectItems.end(), [&](const Sto_ItemIcon& icon) { return icon.code == code; });
    return found == CollectItems.end() ? nullptr : &*found;
}

const std::string& CollectItemIcons::GetIcon(const std::string& itemKey) const {
    const auto* icon = FindIcon(itemKey);
    // Both results are members, so the returned reference stays valid only while this object and
    // its list do.
    return icon ? icon->sprite : DefaultIcon;
}
