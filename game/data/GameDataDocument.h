#pragma once

#include "game/data/GameDataInfo.h"

#include <nlohmann/json.hpp>

#include <memory>

// Turns the database value of GameData into the read-only tables.
struct GameDataDocument {
    // Null when the value is absent or does not follow the tables' shape; the problems are logged
    // as errors, each naming the member and what is wrong with it.
    static std::shared_ptr<const GameDataInfo> Read(const nlohmann::json& value);
};
