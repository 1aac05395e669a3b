#pragma once

#include "game/data/user_Episode1.h"
#include "game/data/Long.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The player record, the whole value of private/users/{uid}.
struct user_DataInfo {
    std::string fullchargeEnergy;  // Unix seconds when energy is full again; empty when no refill is pending
    std::int64_t lastEpisode = 0;
    std::int64_t currEpisode = 0;
    std::string lastJoind;  // "ep1home" or "town"
    std::optional<std::vector<std::string>> noConsum;  // once-only shop products bought
    std::optional<user_Episode1> Episode1;
    Long hasCoins;  // counters: masked in memory, plain integers in JSON
    Long cashCoins;
    Long hasSilver;
    Long currEnergy;
    Long maxEnergy;

    template <typename V>
    void Visit(V& v) {
        v("fullchargeEnergy", fullchargeEnergy);
        v("lastEpisode", lastEpisode);
        v("currEpisode", currEpisode);
        v("lastJoind", lastJoind);
        v("noConsum", noConsum);
        v("Episode1", Episode1);
        v("hasCoins", hasCoins);
        v("cashCoins", cashCoins);
        v("hasSilver", hasSilver);
        v("currEnergy", currEnergy);
        v("maxEnergy", maxEnergy);
    }
};
