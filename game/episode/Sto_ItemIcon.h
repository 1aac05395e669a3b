#pragma once

#include <nlohmann/json.hpp>

#include <string>

// A collection item's icon: the item code and the sprite drawn for it.
struct Sto_ItemIcon {
    std::string code;
    std::string sprite;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Sto_ItemIcon, code, sprite)
