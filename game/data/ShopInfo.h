/*
 * Carries one product's price, its texts and the items it grants, with Visit handing the members
 * by reference to a visitor under their keys.
 */
#pragma once

#include <cstdint>
#include <string>

// A coin-shop product.
struct ShopInfo {
    std::string id;
    std::int64_t category = 0;  // shop page
    bool isConsum = false;  // may be bought again
    std::int64_t coins = 0;  // price
    std::string panel_label;
    std::string panel_addtive;
    std::string msgbox_subject;
    std::string msgbox_befor_desc;
    std::string msgbox_after_desc;
    // Held as text, so a visitor sees one string, and the list inside needs a parse of its own
    // before items can be granted.
    std::string itemJson;  // JSON list of ItemCommonInventoryInfo granted

    template <typename V>
    void Visit(V& v) {
        v("id", id);
        v("category", category);
        v("isConsum", isConsum);
        v("coins", coins);
        v("panel_label", panel_label);
        v("panel_addtive", panel_addtive);
        v("msgbox_subject", msgbox_subject);
        v("msgbox_befor_desc", msgbox_befor_desc);
        v("msgbox_after_desc", msgbox_after_desc);
        v("itemJson", itemJson);
    }
};
