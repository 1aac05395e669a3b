#pragma once

#include <cstdint>
#include <string>

namespace Skydrift {

// The player's values of the built-in stage data, used when there is no player record.
struct UserParams {
    std::string uid;
    std::int64_t coins = 0;
    std::int32_t energy = 0;
    std::int32_t maxEnergy = 0;
    std::int32_t lastEpisode = 1;
    std::int64_t silverCoins = 0;

    template <typename V>
    void Visit(V& v) {
        v("uid", uid);
        v("coins", coins);
        v("energy", energy);
        v("maxEnergy", maxEnergy);
        v("lastEpisode", lastEpisode);
        v("silverCoins", silverCoins);
    }
};

} // namespace Skydrift
