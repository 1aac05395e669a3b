#include "game/data/GameDataDocument.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"

std::shared_ptr<const GameDataInfo> GameDataDocument::Read(const nlohmann::json& value) {
    if (value.is_null()) {
        engine::Log::Error("GameData: the database has no game data document");
        return nullptr;
    }
    auto tables = std::make_shared<GameDataInfo>();
    auto report = engine::Json::Read(value, *tables);
    if (!report.Ok()) {
        for (const auto& problem : report.errors) engine::Log::Error("GameData: {}", problem);
        return nullptr;
    }
    return tables;
}
