#pragma once

#include <cstdint>
#include <string>

// One item kind of the common tables.
struct ItemTypeInfo {
    std::int64_t episodeCode = 0;
    bool isCountType = false;  // the inventory counts it; otherwise owning it is yes/no
    bool isInventory = false;
    bool isPostAttached = false;
    bool isResource = false;
    std::int64_t itemCode = 0;
    std::string itemDesc;
    std::string referenceId;  // episode table listing the sub-codes

    template <typename V>
    void Visit(V& v) {
        v("episodeCode", episodeCode);
        v("isCountType", isCountType);
        v("isInventory", isInventory);
        v("isPostAttached", isPostAttached);
        v("isResource", isResource);
        v("itemCode", itemCode);
        v("itemDesc", itemDesc);
        v("referenceId", referenceId);
    }
};
