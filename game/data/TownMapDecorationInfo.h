#pragma once

#include <cstdint>
#include <string>

// A town map decoration (listed by the admin item tool).
struct TownMapDecorationInfo {
    std::string desc;
    std::string id;
    std::int64_t mapNo = 0;
    std::int64_t silver = 0;
    std::string prerequisitesID;

    template <typename V>
    void Visit(V& v) {
        v("desc", desc);
        v("id", id);
        v("mapNo", mapNo);
        v("silver", silver);
        v("prerequisitesID", prerequisitesID);
    }
};
