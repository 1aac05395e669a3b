/*
 * Plain data that Check_Area_LimitCollectionItem compares with the player's inventory, slot by
 * slot.
 */
#pragma once

#include <cstdint>
#include <string>

// Collection items needed to leave an area (row index = area).
struct AreaRequirementInfo {
    std::int64_t limitedLev = 0;
    // Each id is looked up among the sub-codes of the inventory rows and pairs with the count of
    // the same number.
    std::string Item1;
    std::string Item2;
    std::string Item3;
    std::string Item4;
    std::string Item5;
    std::string Item6;
    std::int64_t Item1_Count = 0;
    std::int64_t Item2_Count = 0;
    std::int64_t Item3_Count = 0;
    std::int64_t Item4_Count = 0;
    std::int64_t Item5_Count = 0;
    std::int64_t Item6_Count = 0;

    // A visitor receives each member under its quoted name, so the two must change together.
    template <typename V>
    void Visit(V& v) {
        v("limitedLev", limitedLev);
        v("Item1", Item1);
        v("Item2", Item2);
        v("Item3", Item3);
        v("Item4", Item4);
        v("Item5", Item5);
        v("Item6", Item6);
        v("Item1_Count", Item1_Count);
        v("Item2_Count", Item2_Count);
        v("Item3_Count", Item3_Count);
        v("Item4_Count", Item4_Count);
        v("Item5_Count", Item5_Count);
        v("Item6_Count", Item6_Count);
    }
};
