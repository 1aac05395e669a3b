/*
 * Builds JSON from C++ values with the same type choices as JsonReader, so that what it writes can
 * be read back. WriteValue recurses through containers; for a struct it makes a writer, whose
 * operator() Visit calls for each member to fill m_object.
 */
#pragma once

#include "engine/core/JsonReader.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

// Writes structs that list their members with Visit (see Json.h) as JSON objects.
class JsonWriter {
public:
    template <typename T>
    void operator()(const char* key, const T& member) {
        m_object[key] = WriteValue(member);
    }

    template <typename T>
    static nlohmann::json WriteValue(const T& value) {
        if constexpr (JsonVisitable<T>) {
            JsonWriter writer;
            // Without this a struct that lists no members would be written as null, which
            // JsonReader does not accept as an object.
            writer.m_object = nlohmann::json::object();
            // Visit only reads the members when given a writer.
            const_cast<T&>(value).Visit(writer);
            return std::move(writer.m_object);
        } else if constexpr (detail::IsVector<T>::value) {
            nlohmann::json list = nlohmann::json::array();
            // The cast gives WriteValue the real element type where std::vector<bool> yields a
            // proxy.
            for (const auto& item : value) list.push_back(WriteValue(static_cast<const typename T::value_type&>(item)));
            return list;
        } else if constexpr (detail::IsMap<T>::value) {
            nlohmann::json object = nlohmann::json::object();
            for (const auto& [key, item] : value) object[KeyText(key)] = WriteValue(item);
            return object;
        } else if constexpr (detail::IsOptional<T>::value) {
            // For a member, JsonReader treats this null like a missing key.
            return value ? WriteValue(*value) : nlohmann::json(nullptr);
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<std::underlying_type_t<T>>(value);
        } else {
            // A float is widened to double here, so 0.1f is written as 0.10000000149011612.
            return nlohmann::json(value);
        }
    }

private:
    template <typename K>
    static std::string KeyText(const K& key) {
        // JSON keys are strings, so integer keys become decimal text that ReadKey parses back.
        if constexpr (std::is_same_v<K, std::string>) return key;
        else return std::to_string(key);
    }

    nlohmann::json m_object;
};

} // namespace engine
