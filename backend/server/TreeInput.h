#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// Checks what clients send into the tree: paths, keys, nesting, sizes and server-value
// placeholders. Every failure is an ApiError (400 or 413) raised before anything is written.
class TreeInput {
public:
    static constexpr std::size_t kMaxKeyBytes = 768;
    static constexpr int kMaxDepth = 32;

    // What one write may hold (0: no limit).
    struct Limits {
        std::size_t maxStringBytes = 0;
        std::size_t maxLeaves = 0;
    };

    // Decodes and checks a URL path such as "private/users/abc" (already without "/db/" and ".json").
    static std::string ParsePath(std::string_view encodedPath);
    // Checks a `/`-separated path from a body (PATCH keys), relative to nothing.
    static std::string CheckRelativePath(std::string_view path);
    // Parses a body: UTF-8, not nested too deep, integers within 64 bits.
    static nlohmann::json ParseJson(std::string_view body);
    // Checks `value` for writing at a path `pathDepth` keys deep and replaces {".sv": "timestamp"}
    // with nowMs; with no nowMs the placeholders are only checked (on-disconnect values).
    // `leaves` counts the scalars of this write so far (a PATCH adds up its children).
    static nlohmann::json Prepare(nlohmann::json value, std::size_t pathDepth, std::optional<std::int64_t> nowMs,
                                  const Limits& limits, std::size_t& leaves);
    static nlohmann::json Prepare(nlohmann::json value, std::size_t pathDepth, std::optional<std::int64_t> nowMs,
                                  const Limits& limits);

private:
    static void CheckKey(std::string_view key, const char* errorCode);
};

} // namespace backend
