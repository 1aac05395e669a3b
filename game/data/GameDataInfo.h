#pragma once

#include "game/data/ConfigCommonInfo.h"
#include "game/data/ConfigEpisode1Info.h"
#include "game/data/NewUserInitDataInfo.h"
#include "game/data/UnderMaintenanceInfo.h"

#include <optional>

// Root of the game data tables (the database node GameData); read-only once parsed.
struct GameDataInfo {
    std::optional<ConfigCommonInfo> Config_Common;
    std::optional<ConfigEpisode1Info> Config_Episode1;
    std::optional<NewUserInitDataInfo> NewUserInitData;
    std::optional<UnderMaintenanceInfo> UnderMaintenance;  // not read; the episode's own list is

    template <typename V>
    void Visit(V& v) {
        v("Config_Common", Config_Common);
        v("Config_Episode1", Config_Episode1);
        v("NewUserInitData", NewUserInitData);
        v("UnderMaintenance", UnderMaintenance);
    }
};
