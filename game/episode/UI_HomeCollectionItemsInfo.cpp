/*
 * Gives the panel's fields to the visitor under names counted from 1, so index 0 becomes
 * tmpItemCount1 and stOverItem1.
 */
#include "game/episode/UI_HomeCollectionItemsInfo.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Text.h"

#include <string>

void UI_HomeCollectionItemsInfo::Fields(engine::FieldVisitor& v) {
    for (int n = 0; n < kSlots; ++n) {
        const std::string slot = std::to_string(n + 1);
        v.Field("tmpItemCount" + slot, tmpItemCount[n]);
        v.Field("stOverItem" + slot, stOverItem[n]);
    }
}
