/*
 * Keeps a player's episode progress: items held, flight stage records, opened chapters, equipped
 * skins and counters. Visit passes each field to a visitor under its key, and StageRecord finds
 * one stage's record for reading or changing in place. The three lists are optional, so code must
 * test that a list exists before walking it.
 */
#pragma once

#include "game/data/ItemCommonInventoryInfo.h"
#include "game/data/user_SkydriftStageInfo.h"
#include "game/data/user_StoryInfo.h"
#include "game/data/Long.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Episode 1 progress of the player record.
struct user_Episode1 {
    std::optional<std::vector<ItemCommonInventoryInfo>> itemInventory;  // one row per kind, or per sub-code
    std::int64_t endlessHightScore = 0;
    std::int64_t lastArea = 0;  // highest area reached
    std::int64_t lastGameNo = 0;  // flight stage selected or last played
    std::optional<std::vector<user_SkydriftStageInfo>> skydriftStage;  // one record per stage table row, in its order
    std::optional<std::vector<user_StoryInfo>> openStory;
    std::string EquipedSkinTildaDress;
    std::string EquipedSkinTildaAccessory;
    std::string EquipedSkinTildaEffect;
    std::string EquipedSkinSpiritBody;
    std::string EquipedSkinSpiritAura;
    std::string EquipedSkinBackground;
    bool IsTutorial = false;
    bool EquippedItemShield = false;
    bool EquippedItemMagnet = false;
    std::int64_t Ep1Stage_AdFrequency = 0;
    std::int64_t Ep1_InGame_AllFailureCount = 0;
    std::int64_t Ep1_InGame_AllSuccessCount = 0;
    Long currExp;  // total confidence exp
    Long currLev;

    // The player's record of flight stage `no`, if there is one.
    user_SkydriftStageInfo* StageRecord(std::int64_t no) {
        // A missing list gives the same answer as a list without that stage: null.
        if (!skydriftStage) return nullptr;
        // Matches on the stage's own number, not its position, and the first match wins. The
        // pointer leads into the vector, so changes through it alter the record itself, and adding
        // or removing stages can leave it dangling.
        for (auto& stage : *skydriftStage)
            if (stage.no == no) return &stage;
        return nullptr;
    }

    // Optional lists are passed whole, so the visitor has to cope with an absent one.
    template <typename V>
    void Visit(V& v) {
        v("itemInventory", itemInventory);
        v("endlessHightScore", endlessHightScore);
        v("lastArea", lastArea);
        v("lastGameNo", lastGameNo);
        v("skydriftStage", skydriftStage);
        v("openStory", openStory);
        v("EquipedSkinTildaDress", EquipedSkinTildaDress);
        v("EquipedSkinTildaAccessory", EquipedSkinTildaAccessory);
        v("EquipedSkinTildaEffect", EquipedSkinTildaEffect);
        v("EquipedSkinSpiritBody", EquipedSkinSpiritBody);
        v("EquipedSkinSpiritAura", EquipedSkinSpiritAura);
        v("EquipedSkinBackground", EquipedSkinBackground);
        v("IsTutorial", IsTutorial);
        v("EquippedItemShield", EquippedItemShield);
        v("EquippedItemMagnet", EquippedItemMagnet);
        v("Ep1Stage_AdFrequency", Ep1Stage_AdFrequency);
        v("Ep1_InGame_AllFailureCount", Ep1_InGame_AllFailureCount);
        v("Ep1_InGame_AllSuccessCount", Ep1_InGame_AllSuccessCount);
        v("currExp", currExp);
        v("currLev", currLev);
    }
};
