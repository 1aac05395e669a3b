/*
 * Holds one flight stage row as plain values that start at zero or empty, and hands them to a
 * visitor by key.
 */
#pragma once

#include <cstdint>
#include <string>

// A flight stage.
struct SkydriftStageInfo {
    std::int64_t ClearCoins = 0;
    std::int64_t ClearExp = 0;
    std::int64_t ReqEnergy = 0;
    std::string Screen1;
    std::string Screen2;
    std::string Screen3;
    std::int64_t no = 0;
    std::int64_t MaxGold = 0;
    std::int64_t MaxFlower = 0;
    float scroll = 0;
    std::int64_t area = 0;

    // Fields go by non-const reference, so a visitor may fill them as well as read them.
    template <typename V>
    void Visit(V& v) {
        v("ClearCoins", ClearCoins);
        v("ClearExp", ClearExp);
        v("ReqEnergy", ReqEnergy);
        v("Screen1", Screen1);
        v("Screen2", Screen2);
        v("Screen3", Screen3);
        v("no", no);
        v("MaxGold", MaxGold);
        v("MaxFlower", MaxFlower);
        v("scroll", scroll);
        v("area", area);
    }
};
