#pragma once

#include "game/data/GameDataInfo.h"

#include "engine/core/LoadError.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Turns the database value of GameData into the read-only tables.
struct GameDataDocument {
    // Null when the value is absent or does not follow the tables' shape; the problems are logged
    // as errors, each naming the member and what is wrong with it.
    static std::shared_ptr<const GameDataInfo> Read(const nlohmann::json& value);
    // The same for a file (content/gamedata/GameData.json, which seeds the database): null with
    // every problem in `errors`, each naming the file.
    static std::shared_ptr<const GameDataInfo> ReadFile(const std::filesystem::path& file, std::vector<engine::LoadError>& errors);

private:
    static std::shared_ptr<const GameDataInfo> Parse(const nlohmann::json& value, std::vector<std::string>& problems);
};
