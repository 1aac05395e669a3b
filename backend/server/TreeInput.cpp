#include "backend/server/TreeInput.h"

#include "backend/server/ApiError.h"
#include "backend/server/UrlCoding.h"
#include "backend/store/TreePath.h"

namespace backend {
namespace {

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (c >= 0x80) {
            if ((c >> 5) == 0x6) extra = 1;
            else if ((c >> 4) == 0xE) extra = 2;
            else if ((c >> 3) == 0x1E) extra = 3;
            else return false;
            if (text.size() - i <= extra) return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        }
        i += extra + 1;
    }
    return true;
}

// Nesting of the raw text, counted before parsing so a hostile body cannot exhaust the parser.
int RawNesting(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

bool IsTimestampPlaceholder(const nlohmann::json& value) {
    return value.is_object() && value.size() == 1 && value.contains(".sv");
}

int PrepareInto(nlohmann::json& value, std::optional<std::int64_t> nowMs, void (*checkKey)(std::string_view)) {
    if (IsTimestampPlaceholder(value)) {
        if (value[".sv"] != "timestamp") throw ApiError(400, "invalid-key", "unknown server value " + value[".sv"].dump());
        if (nowMs) value = *nowMs;
        return 0;
    }
    int depth = 0;
    if (value.is_object()) {
        for (auto& [key, child] : value.items()) {
            checkKey(key);
            depth = std::max(depth, 1 + PrepareInto(child, nowMs, checkKey));
        }
    } else if (value.is_array()) {
        for (auto& child : value) depth = std::max(depth, 1 + PrepareInto(child, nowMs, checkKey));
    }
    return depth;
}

} // namespace

void TreeInput::CheckKey(std::string_view key, const char* errorCode) {
    auto fail = [&](const std::string& why) { throw ApiError(400, errorCode, "key \"" + std::string(key.substr(0, 64)) + "\" " + why); };
    if (key.empty()) fail("is empty");
    if (key.size() > kMaxKeyBytes) fail("is longer than 768 bytes");
    if (!IsValidUtf8(key)) fail("is not UTF-8");
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7F) fail("holds a control character");
        if (c == '.' || c == '#' || c == '$' || c == '[' || c == ']' || c == '/') {
            fail(std::string("holds '") + static_cast<char>(c) + "'");
        }
    }
}

std::string TreeInput::ParsePath(std::string_view encodedPath) {
    while (!encodedPath.empty() && encodedPath.back() == '/') encodedPath.remove_suffix(1);
    while (!encodedPath.empty() && encodedPath.front() == '/') encodedPath.remove_prefix(1);
    std::string path;
    for (const auto& segment : TreePath::Split(encodedPath)) {
        auto key = UrlCoding::Decode(segment);
        if (!key) throw ApiError(400, "invalid-path", "the path holds a malformed escape");
        CheckKey(*key, "invalid-path");
        path = TreePath::Join(path, *key);
    }
    if (static_cast<int>(TreePath::Split(path).size()) > kMaxDepth) {
        throw ApiError(400, "too-deep", "the path is deeper than 32 levels");
    }
    return path;
}

std::string TreeInput::CheckRelativePath(std::string_view path) {
    if (path.empty() || path.back() == '/') throw ApiError(400, "invalid-key", "an update key has an empty segment");
    std::string checked;
    for (const auto& key : TreePath::Split(path)) {
        CheckKey(key, "invalid-key");
        checked = TreePath::Join(checked, key);
    }
    return checked;
}

nlohmann::json TreeInput::ParseJson(std::string_view body) {
    if (RawNesting(body) > kMaxDepth + 1) throw ApiError(400, "too-deep", "the value nests deeper than 32 levels");
    try {
        return nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception& error) {
        throw ApiError(400, "invalid-json", std::string("the body is not JSON: ") + error.what());
    }
}

nlohmann::json TreeInput::Prepare(nlohmann::json value, std::size_t pathDepth, std::optional<std::int64_t> nowMs) {
    int depth = PrepareInto(value, nowMs, [](std::string_view key) { CheckKey(key, "invalid-key"); });
    if (static_cast<int>(pathDepth) + depth > kMaxDepth) {
        throw ApiError(400, "too-deep", "the value nests deeper than 32 levels");
    }
    return value;
}

} // namespace backend
