/*
 * Holds the starting values of a record's episode part as plain members and lists them once in
 * Visit, so that a visitor can read or fill them by key.
 */
#pragma once

#include "game/data/ItemCommonInventoryInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Episode 1 part of the new-player template.
struct Episode1DataInfo {
    std::int64_t currExp = 0;
    std::int64_t currLev = 0;
    std::int64_t endlessHightScore = 0;
    std::int64_t lastArea = 0;
    std::int64_t lastGameNo = 0;
    bool IsTutorial = false;
    std::string EquipedSkinTildaDress;
    std::string EquipedSkinTildaAccessory;
    std::string EquipedSkinTildaEffect;
    std::string EquipedSkinSpiritBody;
    std::string EquipedSkinSpiritAura;
    std::string EquipedSkinBackground;
    // Optional, so an absent list stays distinct from one that is present but empty.
    std::optional<std::vector<ItemCommonInventoryInfo>> itemInventory;

    // Members go to the visitor by reference, so it can overwrite them in place; a member without
    // a line here stays invisible to it.
    template <typename V>
    void Visit(V& v) {
        v("currExp", currExp);
        v("currLev", currLev);
        v("endlessHightScore", endlessHightScore);
        v("lastArea", lastArea);
        v("lastGameNo", lastGameNo);
        v("IsTutorial", IsTutorial);
        v("EquipedSkinTildaDress", EquipedSkinTildaDress);
        v("EquipedSkinTildaAccessory", EquipedSkinTildaAccessory);
        v("EquipedSkinTildaEffect", EquipedSkinTildaEffect);
        v("EquipedSkinSpiritBody", EquipedSkinSpiritBody);
        v("EquipedSkinSpiritAura", EquipedSkinSpiritAura);
        v("EquipedSkinBackground", EquipedSkinBackground);
        v("itemInventory", itemInventory);
    }
};
