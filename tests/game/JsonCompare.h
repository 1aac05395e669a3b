#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

// Where `written` differs from `original` ("" when it does not). Single-precision members come back
// as the nearest float, and a written null or empty list stands for a member the original did not
// have (the database keeps neither).
inline std::string FirstDifference(const nlohmann::json& original, const nlohmann::json& written, const std::string& path = "") {
    if (original.is_number() && written.is_number()) {
        double a = original.get<double>(), b = written.get<double>();
        return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)) ? "" : path + ": " + original.dump() + " became " + written.dump();
    }
    if (original.type() != written.type()) return path + ": " + original.dump() + " became " + written.dump();
    if (original.is_object()) {
        for (auto it = original.begin(); it != original.end(); ++it) {
            if (!written.contains(it.key())) return path + "." + it.key() + ": missing";
            auto diff = FirstDifference(*it, written[it.key()], path + "." + it.key());
            if (!diff.empty()) return diff;
        }
        for (auto it = written.begin(); it != written.end(); ++it)
            if (!original.contains(it.key()) && !it->is_null() && !(it->is_array() && it->empty()))
                return path + "." + it.key() + ": added";
        return "";
    }
    if (original.is_array()) {
        if (original.size() != written.size()) return path + ": list of " + std::to_string(original.size()) + " became " + std::to_string(written.size());
        for (std::size_t i = 0; i < original.size(); ++i) {
            auto diff = FirstDifference(original[i], written[i], path + "[" + std::to_string(i) + "]");
            if (!diff.empty()) return diff;
        }
        return "";
    }
    return original == written ? "" : path + ": " + original.dump() + " became " + written.dump();
}
