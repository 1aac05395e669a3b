#pragma once

#include "game/data/ItemCommonInventoryInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ConfigEpisode1Info;

// The item-list composer's rules: an entry from the count and range fields, the label of a composed
// entry, and the list's JSON as the item lists of the game data hold it (a shop product's itemJson).
struct ItemListCode {
    struct Amount {
        bool random = false;
        std::string count = "1";
        std::string min = "0";
        std::string max = "0";
    };

    // The entry the fields describe; nullopt with `error` when they do not make one. Kinds that are
    // not counted are owned or not: their entry always counts 1.
    static std::optional<ItemCommonInventoryInfo> Entry(std::int64_t code, const std::string& subCode, bool countType,
                                                        const Amount& amount, std::string& error);
    // "code:subCode:min~max" for a random amount, "code:subCode:count" otherwise, empty for no amount.
    static std::string Label(const ItemCommonInventoryInfo& entry);
    static std::string Plain(const std::vector<ItemCommonInventoryInfo>& list);
    // The plain JSON as a JSON text value, inner quotes escaped, ready to paste as an itemJson.
    static std::string Quoted(const std::string& plain);
    // The ids of the episode table a kind's referenceId names; none for tables that list no items.
    static std::vector<std::string> SubCodes(const ConfigEpisode1Info& episode, const std::string& referenceId);
};
