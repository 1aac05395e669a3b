/*
 * Reads JSON into C++ values, choosing the conversion from the member's type at compile time.
 * ReadValue is the entry point: for a struct it makes a nested reader bound to that JSON object
 * and calls Visit, which calls operator() per member, which calls ReadValue again. Readers of one
 * document share a single ReadReport, and the path grows on the way down so that errors name the
 * exact place. A bad value is reported and reading goes on, so the caller has to look at the
 * report to know whether the result is complete.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

namespace Json {
// Problems found while reading: "<member path>: <what is wrong>".
struct ReadReport {
    std::vector<std::string> errors;
    bool Ok() const { return errors.empty(); }
    std::string Text() const {
        std::string text;
        for (const auto& e : errors) text += (text.empty() ? "" : "\n") + e;
        return text;
    }
};

// nlohmann's exception text without its "[json.exception.type_error.302] " prefix.
inline std::string ErrorMessage(const std::exception& e) {
    std::string text = e.what();
    // rfind with position 0 tests only the start of the text, so it is a starts-with check.
    if (text.rfind("[json.exception.", 0) == 0) {
        auto end = text.find("] ");
        if (end != std::string::npos) text.erase(0, end + 2);
    }
    return text;
}
} // namespace Json

namespace detail {
// These traits let ReadValue and JsonWriter recognise containers whatever their allocator,
// comparator or hash.
template <typename T> struct IsVector : std::false_type {};
template <typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T> struct IsMap : std::false_type {};
template <typename K, typename V, typename C, typename A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <typename K, typename V, typename H, typename E, typename A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
} // namespace detail

class JsonReader;

// A type whose Visit accepts a JsonReader is treated as a struct. JsonWriter uses the same test,
// so Visit has to accept a writer too for types that are saved.
template <typename T>
concept JsonVisitable = requires(T& t, JsonReader& reader) { t.Visit(reader); };

// Reads JSON into structs that list their members with Visit (see Json.h).
class JsonReader {
public:
    explicit JsonReader(Json::ReadReport& report, std::string path = {}) : m_report(report), m_path(std::move(path)) {}

    // Called by a struct's Visit for each member: keeps the default when the key is missing or null.
    template <typename T>
    void operator()(const char* key, T& member) {
        // A reader that is not bound to an object leaves members alone; ReadValue binds the nested
        // reader before it calls Visit.
        if (!m_object) return;
        auto it = m_object->find(key);
        if (it == m_object->end() || it->is_null()) return;
        ReadValue(*it, member, Join(key));
    }

    // `path` describes where `j` sits and is used only in messages, for example "waves[2].speed".
    // On a type mismatch `out` keeps its value.
    template <typename T>
    void ReadValue(const nlohmann::json& j, T& out, const std::string& path) {
        if constexpr (JsonVisitable<T>) {
            if (!j.is_object()) return Report(path, "an object", j);
            JsonReader nested(m_report, path);
            // Visit fills `out` in place, so members without a key keep the defaults the struct
            // gave them. Lists and maps below are replaced as a whole instead.
            nested.m_object = &j;
            out.Visit(nested);
        } else if constexpr (detail::IsVector<T>::value) {
            if (!j.is_array()) return Report(path, "a list", j);
            T result;
            result.reserve(j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                typename T::value_type item{};
                ReadValue(j[i], item, path + "[" + std::to_string(i) + "]");
                // Added even when reading the item failed, so later items keep their index; the
                // bad one stays at its default. A null item is not skipped as a null member is: in
                // a list of numbers it is reported.
                result.push_back(std::move(item));
            }
            out = std::move(result);
        } else if constexpr (detail::IsMap<T>::value) {
            if (!j.is_object()) return Report(path, "an object", j);
            T result;
            for (auto it = j.begin(); it != j.end(); ++it) {
                typename T::key_type key{};
                if (!ReadKey(it.key(), key)) {
                    m_report.errors.push_back(Label(path) + ": key '" + it.key() + "' is not a number");
                    continue;
                }
                typename T::mapped_type item{};
                // A null entry keeps its key and gets a default value.
                if (!it->is_null()) ReadValue(*it, item, path + "." + it.key());
                // emplace keeps the first of two equal keys: with integer keys "01" and "1" both
                // become 1, and "01" wins because it sorts first.
                result.emplace(std::move(key), std::move(item));
            }
            out = std::move(result);
        } else if constexpr (detail::IsOptional<T>::value) {
            // A null member never gets here through operator(), which returns early; this serves
            // nulls met directly, such as items of a list of optionals.
            if (j.is_null()) {
                out.reset();
                return;
            }
            typename T::value_type item{};
            ReadValue(j, item, path);
            out = std::move(item);
        } else if constexpr (std::is_same_v<T, nlohmann::json>) {
            // Raw JSON is taken as it is, whatever its kind.
            out = j;
        } else if constexpr (std::is_same_v<T, bool>) {
            // Has to come before the integer branch, because bool is an integral type as well.
            if (!j.is_boolean()) return Report(path, "true or false", j);
            out = j.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            ReadInteger(j, out, path);
        } else if constexpr (std::is_enum_v<T>) {
            // Enums are stored as their underlying number. Only the range of that number is
            // checked, not whether an enumerator has the value.
            std::underlying_type_t<T> raw{};
            if (ReadInteger(j, raw, path)) out = static_cast<T>(raw);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return Report(path, "a number", j);
            out = j.get<T>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return Report(path, "a string", j);
            out = j.get<std::string>();
        } else {
            // Other types go through nlohmann's own conversion, which throws; the exception
            // becomes an entry in the report.
            try {
                T value = j.get<T>();
                out = std::move(value);
            } catch (const std::exception& e) {
                m_report.errors.push_back(Label(path) + ": " + Json::ErrorMessage(e));
            }
        }
    }

private:
    template <typename T>
    bool ReadInteger(const nlohmann::json& j, T& out, const std::string& path) {
        if (j.is_number_integer()) {
            // nlohmann keeps unsigned and signed integers apart, so each is compared in its own
            // 64-bit type before narrowing: 300 for an 8-bit unsigned member is reported instead
            // of turning into 44.
            if (j.is_number_unsigned() ? !FitsUnsigned<T>(j.get<std::uint64_t>()) : !FitsSigned<T>(j.get<std::int64_t>())) {
                m_report.errors.push_back(Label(path) + ": " + j.dump() + " is out of range");
                return false;
            }
            out = j.get<T>();
            return true;
        }
        // Writers of floating-point JSON put 3.0 for 3; that is still a whole number.
        if (j.is_number_float()) {
            double d = j.get<double>();
            // 3.5 differs from its truncated 3 and falls through to the report below.
            if (std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                d <= static_cast<double>(std::numeric_limits<T>::max())) {
                out = static_cast<T>(d);
                return true;
            }
        }
        Report(path, "a whole number", j);
        return false;
    }
    template <typename T> static bool FitsSigned(std::int64_t v) {
        if constexpr (std::is_signed_v<T>) return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
        else return v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<T>::max();
    }
    template <typename T> static bool FitsUnsigned(std::uint64_t v) {
        return v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    }

    template <typename K>
    static bool ReadKey(const std::string& text, K& key) {
        if constexpr (std::is_same_v<K, std::string>) {
            key = text;
            return true;
        } else {
            static_assert(std::is_integral_v<K>, "map keys are strings or integers");
            try {
                std::size_t used = 0;
                long long v = std::stoll(text, &used);
                // stoll stops at the first character it cannot use: "12a" uses 2 of 3 characters
                // and is refused.
                if (used != text.size()) return false;
                key = static_cast<K>(v);
                return true;
            } catch (const std::exception&) {
                return false;
            }
        }
    }

    void Report(const std::string& path, const char* expected, const nlohmann::json& got) {
        m_report.errors.push_back(Label(path) + ": expected " + expected + ", got " + got.type_name());
    }
    static std::string Label(const std::string& path) { return path.empty() ? "(document)" : path; }
    // At the top level there is no parent path, so the key stands alone without a leading dot.
    std::string Join(const char* key) const { return m_path.empty() ? std::string(key) : m_path + "." + key; }

    Json::ReadReport& m_report;
    std::string m_path;
    const nlohmann::json* m_object = nullptr;
};

} // namespace engine
