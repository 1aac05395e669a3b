/*
 * Describes one skin as a plain row whose members a visitor reads or fills by key through Visit.
 */
#pragma once

#include <cstdint>
#include <string>

// A wardrobe skin.
struct SkinListInfo {
    std::string category;  // "Tilda", "Sprit Body" or "Background"
    std::string desc_en;
    std::string desc_kr;
    std::string id;
    bool isValid = false;
    std::int64_t number = 0;
    std::string part;  // "Dress", "Accessory", "Effect", "Spirit", "Aura" or "Background"
    std::int64_t tier = 0;
    std::string desc_set;
    std::string requirement;
    bool gacha = false;

    // The key strings, not the member names, are what stored data is matched by: a member can be
    // renamed freely, but changing its key loses existing values.
    template <typename V>
    void Visit(V& v) {
        v("category", category);
        v("desc_en", desc_en);
        v("desc_kr", desc_kr);
        v("id", id);
        v("isValid", isValid);
        v("number", number);
        v("part", part);
        v("tier", tier);
        v("desc_set", desc_set);
        v("requirement", requirement);
        v("gacha", gacha);
    }
};
