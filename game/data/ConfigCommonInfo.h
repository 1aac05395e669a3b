/*
 * Groups the shared tables, each of them optional.
 */
#pragma once

#include "game/data/ItemTypeInfo.h"
#include "game/data/VariablesInfo.h"
#include "game/data/ShopInfo.h"

#include <optional>
#include <vector>

// Tables shared by all episodes.
struct ConfigCommonInfo {
    // FindItemType searches these rows by itemCode; a kind without a row is not treated as
    // countable.
    std::optional<std::vector<ItemTypeInfo>> ItemType;
    std::optional<VariablesInfo> Variables;
    std::optional<std::vector<ShopInfo>> Shop;

    template <typename V>
    void Visit(V& v) {
        v("ItemType", ItemType);
        v("Variables", Variables);
        v("Shop", Shop);
    }
};
