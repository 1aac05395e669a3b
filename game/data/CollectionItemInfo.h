#pragma once

#include <cstdint>
#include <string>

// A collection item and the area it is collected in.
struct CollectionItemInfo {
    std::int64_t area = 0;
    std::string id;

    template <typename V>
    void Visit(V& v) {
        v("area", area);
        v("id", id);
    }
};
