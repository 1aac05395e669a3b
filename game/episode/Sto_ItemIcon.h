#pragma once

#include <nlohmann/json.hpp>

#include <string>

// An item code and the name of its icon.
struct Sto_ItemIcon {
    std::string code;
    std::string sprite;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Sto_ItemIcon, code, sprite)
