#include "game/episode/CollectItemIcons.h"

#include "engine/core/Catalogue.h"
#include "engine/core/FieldVisitor.h"

const std::string& CollectItemIcons::GetIcon(const std::string& itemKey) const {
    for (const auto& icon : CollectItems) {
        if (icon.code == itemKey) return icon.sprite;
    }
    return DefaultIcon;
}

void CollectItemIcons::Fields(engine::FieldVisitor& v) {
    v.Field("CollectItems", CollectItems);
    v.Field("DefaultIcon", DefaultIcon, engine::Catalogue::Sprite);
}
