#pragma once

#include <cstdint>
#include <string>

// A story map decoration (listed by the admin item tool).
struct StoryMapDecorationInfo {
    std::int64_t area = 0;
    std::string desc;
    std::int64_t expReward = 0;
    std::string id;
    std::int64_t price = 0;

    template <typename V>
    void Visit(V& v) {
        v("area", area);
        v("desc", desc);
        v("expReward", expReward);
        v("id", id);
        v("price", price);
    }
};
