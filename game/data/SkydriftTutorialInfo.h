#pragma once

#include <cstdint>
#include <string>

// A tutorial flight stage (kept in the tables, not read by the game).
struct SkydriftTutorialInfo {
    std::int64_t ClearCoins = 0;
    std::int64_t ClearExp = 0;
    std::int64_t ReqEnergy = 0;
    std::string Screen1;
    std::string Screen2;
    std::string Screen3;
    std::int64_t no = 0;

    template <typename V>
    void Visit(V& v) {
        v("ClearCoins", ClearCoins);
        v("ClearExp", ClearExp);
        v("ReqEnergy", ReqEnergy);
        v("Screen1", Screen1);
        v("Screen2", Screen2);
        v("Screen3", Screen3);
        v("no", no);
    }
};
