#pragma once

// Reading and writing the game's plain data structs as JSON, with their members listed once.
//
//   struct RewardInfo {
//       std::int64_t code = 0;
//       float weight = 1;
//       std::vector<ItemInfo> items;                  // nested structs, lists, maps, optionals
//       std::map<std::string, std::int32_t> counts;
//       template <typename V> void Visit(V& v) {
//           v("code", code); v("weight", weight); v("items", items); v("counts", counts);
//       }
//   };
//
//   RewardInfo info;
//   Json::ReadReport report = Json::Read(document, info);  // exact key names; a missing key (or null)
//                                                           // keeps the default; unknown keys are ignored;
//                                                           // a wrong type keeps the default and is reported
//   nlohmann::json out = Json::Write(info);                 // every member under its name
//
// Members that have no Visit go through nlohmann's to_json/from_json (Vec2, Vec3, Color, ...).
// Including this header also lets nlohmann (and so component Fields) take such structs: there a
// problem throws, with the report as its message.

#include "engine/core/JsonReader.h"
#include "engine/core/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string_view>

namespace engine::Json {

template <typename T>
ReadReport Read(const nlohmann::json& document, T& out) {
    ReadReport report;
    JsonReader reader(report);
    reader.ReadValue(document, out, "");
    return report;
}

// Parses text first; malformed text is reported and leaves `out` as it was.
template <typename T>
ReadReport Parse(std::string_view text, T& out) {
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        ReadReport report;
        report.errors.push_back("malformed JSON");
        return report;
    }
    return Read(document, out);
}

template <typename T>
nlohmann::json Write(const T& value) {
    return JsonWriter::WriteValue(value);
}

} // namespace engine::Json

template <engine::JsonVisitable T>
struct nlohmann::adl_serializer<T, void> {
    static void to_json(nlohmann::json& j, const T& value) { j = engine::Json::Write(value); }
    static void from_json(const nlohmann::json& j, T& value) {
        engine::Json::ReadReport report = engine::Json::Read(j, value);
        if (!report.Ok()) throw std::runtime_error(report.Text());
    }
};
