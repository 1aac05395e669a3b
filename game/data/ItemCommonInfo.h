#pragma once

#include <cstdint>
#include <string>

// The universal item reference: a kind and, for kinds with several items, which one.
struct ItemCommonInfo {
    std::int64_t code = 0;  // item kind, one of ItemCommonInventoryType
    std::string subCode;  // which item of the kind (a collection item id, a skin id, ...); empty for plain counters

    template <typename V>
    void Visit(V& v) {
        v("code", code);
        v("subCode", subCode);
    }
};
