#pragma once

#include <cstdint>
#include <string>

// A story pouch reward (kept in the tables, not read by the game).
struct StoryPouchInfo {
    std::int64_t category = 0;
    std::int64_t lv = 0;
    std::string reward;

    template <typename V>
    void Visit(V& v) {
        v("category", category);
        v("lv", lv);
        v("reward", reward);
    }
};
