#pragma once

#include "game/data/Episode1DataInfo.h"

#include <cstdint>
#include <optional>
#include <string>

// Template of a new player's record; every key is also a record key of the same type.
struct NewUserInitDataInfo {
    std::optional<Episode1DataInfo> Episode1;
    std::int64_t currEnergy = 0;
    std::string fullchargeEnergy;
    std::int64_t hasCoins = 0;
    std::int64_t hasSilver = 0;
    std::int64_t lastEpisode = 0;
    std::string lastJoind;
    std::int64_t maxEnergy = 0;

    template <typename V>
    void Visit(V& v) {
        v("Episode1", Episode1);
        v("currEnergy", currEnergy);
        v("fullchargeEnergy", fullchargeEnergy);
        v("hasCoins", hasCoins);
        v("hasSilver", hasSilver);
        v("lastEpisode", lastEpisode);
        v("lastJoind", lastJoind);
        v("maxEnergy", maxEnergy);
    }
};
