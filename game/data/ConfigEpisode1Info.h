/*
 * Groups the tables of episode 1 and passes them to a visitor by name. Each one is optional, so
 * code that reads a table has to test it first. The player's record refers to some rows by
 * position and to others by number, which makes the row order part of the data's meaning.
 */
#pragma once

#include "game/data/AreaRequirementInfo.h"
#include "game/data/ChalllengeLevelInfo.h"
#include "game/data/CollectionItemInfo.h"
#include "game/data/ConfidenceLevelInfo.h"
#include "game/data/SkydriftStageInfo.h"
#include "game/data/SkydriftTutorialInfo.h"
#include "game/data/SkinListInfo.h"
#include "game/data/StoryMapDecorationInfo.h"
#include "game/data/StoryPouchInfo.h"
#include "game/data/TownMapDecorationInfo.h"
#include "game/data/UnderMaintenanceInfo.h"
#include "game/data/UnlockStageItemInfo.h"
#include "game/data/UnlockStageUIInfo.h"

#include <cstdint>
#include <optional>
#include <vector>

// Tables of episode 1.
struct ConfigEpisode1Info {
    // Looked up with the record's lastArea as index, so a row removed or inserted shifts the
    // requirements of the areas after it.
    std::optional<std::vector<AreaRequirementInfo>> AreaRequirements;  // position = area number
    std::optional<std::vector<ChalllengeLevelInfo>> ChalllengeLevel;
    std::optional<std::vector<CollectionItemInfo>> CollectionItem;
    // Level-up code compares row positions and expects level n at position n - 1, for example
    // level 5 at position 4.
    std::optional<std::vector<ConfidenceLevelInfo>> ConfidenceLevel;  // ascending
    // Player records are added by position, so new stages belong at the end.
    std::optional<std::vector<SkydriftStageInfo>> SkydriftStage;  // in stage order
    std::optional<std::vector<SkydriftTutorialInfo>> SkydriftTutorial;
    std::optional<std::vector<SkinListInfo>> SkinList;
    std::optional<std::vector<StoryMapDecorationInfo>> StoryMapDecoration;
    std::optional<std::vector<StoryPouchInfo>> StoryPouch;
    std::optional<std::vector<TownMapDecorationInfo>> TownMapDecoration;
    std::optional<UnderMaintenanceInfo> UnderMaintenance;
    std::optional<UnlockStageItemInfo> UnlockStageItem;
    std::optional<UnlockStageUIInfo> UnlockStageUI;

    // The confidence level row of level `lev`, if the table has one.
    const ConfidenceLevelInfo* ConfidenceLevelRow(std::int64_t lev) const {
        if (!ConfidenceLevel) return nullptr;
        // Returns the first match as a pointer into this table, which lasts only as long as the
        // table is neither changed nor destroyed.
        for (const auto& row : *ConfidenceLevel)
            if (row.lev == lev) return &row;
        return nullptr;
    }

    template <typename V>
    void Visit(V& v) {
        v("AreaRequirements", AreaRequirements);
        v("ChalllengeLevel", ChalllengeLevel);
        v("CollectionItem", CollectionItem);
        v("ConfidenceLevel", ConfidenceLevel);
        v("SkydriftStage", SkydriftStage);
        v("SkydriftTutorial", SkydriftTutorial);
        v("SkinList", SkinList);
        v("StoryMapDecoration", StoryMapDecoration);
        v("StoryPouch", StoryPouch);
        v("TownMapDecoration", TownMapDecoration);
        v("UnderMaintenance", UnderMaintenance);
        v("UnlockStageItem", UnlockStageItem);
        v("UnlockStageUI", UnlockStageUI);
    }
};
