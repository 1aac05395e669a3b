/*
 * Gathers the game's tuning numbers in one flat record, zero until filled, and passes them to a
 * visitor under fixed keys.
 */
#pragma once

#include <cstdint>

// Economy and tuning variables.
struct VariablesInfo {
    std::int64_t Coins_RewardSkin = 0;
    std::int64_t Coins_SkinGacha = 0;
    std::int64_t Endress_ReqEnergy = 0;
    std::int64_t Energy_ExchangeCoins = 0;
    std::int64_t Energy_RewardAds = 0;
    std::int64_t Ep1Fail_AdFrequency = 0;
    std::int64_t Ep1Fail_ShopFrequency = 0;
    std::int64_t Ep1Stage_AdFrequency = 0;
    float ItemBox_ChangeProb = 0;
    float MagnetDistance = 0;
    std::int64_t Multiplier_RewardADs = 0;
    float Reward_CollectionProb = 0;
    std::int64_t Sec_RechargeEnergy = 0;
    std::int64_t ShieldDuration = 0;

    // The key strings are what a visitor sees, so their spelling, "Endress_ReqEnergy" included,
    // has to match the data and not normal English. A new variable needs both a member and a line
    // here; without the line no visitor reaches it and it stays at 0.
    template <typename V>
    void Visit(V& v) {
        v("Coins_RewardSkin", Coins_RewardSkin);
        v("Coins_SkinGacha", Coins_SkinGacha);
        v("Endress_ReqEnergy", Endress_ReqEnergy);
        v("Energy_ExchangeCoins", Energy_ExchangeCoins);
        v("Energy_RewardAds", Energy_RewardAds);
        v("Ep1Fail_AdFrequency", Ep1Fail_AdFrequency);
        v("Ep1Fail_ShopFrequency", Ep1Fail_ShopFrequency);
        v("Ep1Stage_AdFrequency", Ep1Stage_AdFrequency);
        v("ItemBox_ChangeProb", ItemBox_ChangeProb);
        v("MagnetDistance", MagnetDistance);
        v("Multiplier_RewardADs", Multiplier_RewardADs);
        v("Reward_CollectionProb", Reward_CollectionProb);
        v("Sec_RechargeEnergy", Sec_RechargeEnergy);
        v("ShieldDuration", ShieldDuration);
    }
};
