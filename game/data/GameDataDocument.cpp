/*
 * Turns a JSON value into shared tables that callers can only read. Both public entry points go
 * through Parse, which gathers problems as text; Read then logs them, while ReadFile adds them to
 * the caller's list under the file's name. A null pointer means failure.
 */
#include "game/data/GameDataDocument.h"

#include "engine/core/ContentJson.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

std::shared_ptr<const GameDataInfo> GameDataDocument::Parse(const nlohmann::json& value, std::vector<std::string>& problems) {
    if (value.is_null()) {
        problems.push_back("the database has no game data document");
        return nullptr;
    }
    auto tables = std::make_shared<GameDataInfo>();
    auto report = engine::Json::Read(value, *tables);
    // Any reported error drops the tables, including members already filled, so no caller sees a
    // partial result.
    if (!report.Ok()) {
        problems = std::move(report.errors);
        return nullptr;
    }
    return tables;
}

std::shared_ptr<const GameDataInfo> GameDataDocument::Read(const nlohmann::json& value) {
    std::vector<std::string> problems;
    auto tables = Parse(value, problems);
    for (const auto& problem : problems) engine::Log::Error("GameData: {}", problem);
    return tables;
}

std::shared_ptr<const GameDataInfo> GameDataDocument::ReadFile(const std::filesystem::path& file, std::vector<engine::LoadError>& errors) {
    nlohmann::json value;
    if (!engine::ContentJson::ReadFile(file, value, errors)) return nullptr;
    std::vector<std::string> problems;
    auto tables = Parse(value, problems);
    for (auto& problem : problems) errors.push_back({file.string(), "", "", "", std::move(problem)});
    return tables;
}
