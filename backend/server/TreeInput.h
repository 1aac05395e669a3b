#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// Checks what clients send into the tree: paths, keys, nesting and server-value placeholders.
// Every failure is an ApiError (400) raised before anything is written.
class TreeInput {
public:
    static constexpr std::size_t kMaxKeyBytes = 768;
    static constexpr int kMaxDepth = 32;

    // Decodes and checks a URL path such as "private/users/abc" (already without "/db/" and ".json").
    static std::string ParsePath(std::string_view encodedPath);
    // Checks a `/`-separated path from a body (PATCH keys), relative to nothing.
    static std::string CheckRelativePath(std::string_view path);
    static nlohmann::json ParseJson(std::string_view body);
    // Checks `value` for writing at a path `pathDepth` keys deep and replaces {".sv": "timestamp"}
    // with nowMs; with no nowMs the placeholders are only checked (on-disconnect values).
    static nlohmann::json Prepare(nlohmann::json value, std::size_t pathDepth, std::optional<std::int64_t> nowMs);

private:
    static void CheckKey(std::string_view key, const char* errorCode);
};

} // namespace backend
