/*
 * Turns client text into paths and JSON values fit for the tree, or throws an ApiError. ParseJson
 * scans the raw text before it parses it; Prepare then walks a parsed value to check its keys,
 * count its scalars and fill in timestamps. Paths from URLs and from bodies have a method each,
 * and both use the same CheckKey as Prepare. Depth is limited twice: in the raw text, and for path
 * and value together.
 */
#include "backend/server/TreeInput.h"

#include "backend/server/ApiError.h"
#include "backend/server/UrlCoding.h"
#include "backend/store/TreePath.h"
#include "backend/store/Utf8.h"

namespace backend {
namespace {

// What a look over the raw text finds before parsing, so a hostile body can neither exhaust the
// parser by nesting nor have an integer silently turned into an approximate double.
struct RawScan {
    int nesting = 0;
    // The first one found, as a view into the scanned text, which must outlive it; empty when
    // there is none.
    std::string_view oversizedInteger;
};

bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// True for an integer literal ("-?digits", no fraction or exponent) outside -2^63 .. 2^64-1.
bool IsOversizedInteger(std::string_view token) {
    bool negative = !token.empty() && token.front() == '-';
    std::string_view digits = token.substr(negative ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    std::string_view largest = negative ? "9223372036854775808" : "18446744073709551615";
    // With equal lengths, text order is numeric order: 18446744073709551616 has 20 digits like the
    // limit and is greater in the last one, so it is oversized.
    if (digits.size() != largest.size()) return digits.size() > largest.size();
    return digits > largest;
}

// One pass over text that may not be JSON at all. Strings are tracked so that brackets and digits
// inside them are ignored: [[1],"[["] has a nesting of 2.
RawScan Scan(std::string_view text) {
    RawScan scan;
    int depth = 0;
    bool inString = false, escaped = false;
    std::size_t tokenStart = std::string_view::npos;
    // Runs one step past the end with a blank, so that a number ending the text is checked too.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : ' ';
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (IsNumberCharacter(c)) {
            if (tokenStart == std::string_view::npos) tokenStart = i;
            continue;
        }
        if (tokenStart != std::string_view::npos) {
            std::string_view token = text.substr(tokenStart, i - tokenStart);
            if (scan.oversizedInteger.empty() && IsOversizedInteger(token)) scan.oversizedInteger = token;
            tokenStart = std::string_view::npos;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            scan.nesting = std::max(scan.nesting, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return scan;
}

// An object with .sv beside other keys is no placeholder, so Into hands its keys to checkKey,
// which refuses the dot.
bool IsTimestampPlaceholder(const nlohmann::json& value) {
    return value.is_object() && value.size() == 1 && value.contains(".sv");
}

struct Preparation {
    std::optional<std::int64_t> nowMs;
    const TreeInput::Limits& limits;
    std::size_t& leaves;
    void (*checkKey)(std::string_view);

    void CountLeaf(const nlohmann::json& value) const {
        if (value.is_null()) return;
        // The counter moves only while there is a limit. With a limit of 2, the third scalar that
        // is not null throws.
        if (limits.maxLeaves != 0 && ++leaves > limits.maxLeaves) {
            throw ApiError(413, "too-large", "the write sets more than " + std::to_string(limits.maxLeaves) + " values");
        }
        if (limits.maxStringBytes != 0 && value.is_string() &&
            value.get_ref<const std::string&>().size() > limits.maxStringBytes) {
            throw ApiError(413, "too-large",
                           "a string value is longer than " + std::to_string(limits.maxStringBytes) + " bytes");
        }
    }

    // The nesting below `value`.
    int Into(nlohmann::json& value) const {
        if (IsTimestampPlaceholder(value)) {
            if (value[".sv"] != "timestamp") throw ApiError(400, "invalid-key", "unknown server value " + value[".sv"].dump());
            // Without nowMs the placeholder stays as it is; either way it counts as one scalar and
            // adds no depth.
            if (nowMs) value = *nowMs;
            CountLeaf(value);
            return 0;
        }
        // Counts the levels of keys, not of brackets: {} gives 0, {"a":1} gives 1 and
        // {"a":{"b":1}} gives 2.
        int depth = 0;
        if (value.is_object()) {
            for (auto& [key, child] : value.items()) {
                checkKey(key);
                depth = std::max(depth, 1 + Into(child));
            }
        } else if (value.is_array()) {
            for (auto& child : value) depth = std::max(depth, 1 + Into(child));
        } else {
            CountLeaf(value);
        }
        return depth;
    }
};

} // namespace

// fail always throws, so each check can rely on the ones before it. The message shows only a
// sanitized prefix, as the key may be very long or not UTF-8.
void TreeInput::CheckKey(std::string_view key, const char* errorCode) {
    auto fail = [&](const std::string& why) {
        std::string_view shown = Utf8::Prefix(key, 64);
        throw ApiError(400, errorCode,
                       "key \"" + Utf8::Sanitized(shown) + (shown.size() < key.size() ? "...\" " : "\" ") + why);
    };
    if (key.empty()) fail("is empty");
    if (key.size() > kMaxKeyBytes) fail("is longer than 768 bytes");
    if (!Utf8::IsValid(key)) fail("is not UTF-8");
    // Unsigned, because the bytes of multi-byte characters, 0x80 and up, could otherwise be
    // negative and pass for control characters.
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
    // The split comes before the decoding, so an escaped slash stays within its key and is refused
    // by CheckKey instead of adding a level.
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

// Unlike ParsePath this decodes no escapes and sets no limit on the depth.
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
    if (!Utf8::IsValid(body)) throw ApiError(400, "invalid-json", "the body is not UTF-8");
    RawScan scan = Scan(body);
    // One more than kMaxDepth, because Into counts an empty container or a placeholder as depth 0
    // while its bracket counts here: 32 levels around {} scan as 33.
    if (scan.nesting > kMaxDepth + 1) throw ApiError(400, "too-deep", "the value nests deeper than 32 levels");
    if (!scan.oversizedInteger.empty()) {
        throw ApiError(400, "invalid-json",
                       "the integer " + std::string(scan.oversizedInteger.substr(0, 40)) +
                           (scan.oversizedInteger.size() > 40 ? "..." : "") + " does not fit in 64 bits");
    }
    try {
        return nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception& error) {
        throw ApiError(400, "invalid-json", std::string("the body is not JSON: ") + error.what());
    }
}

nlohmann::json TreeInput::Prepare(nlohmann::json value, std::size_t pathDepth, std::optional<std::int64_t> nowMs,
                                  const Limits& limits, std::size_t& leaves) {
    Preparation preparation{nowMs, limits, leaves, [](std::string_view key) { CheckKey(key, "invalid-key"); }};
    int depth = preparation.Into(value);
    // Path and value share the 32 levels: at a path of 30 keys a value may nest 2 deep but not 3.
    if (static_cast<int>(pathDepth) + depth > kMaxDepth) {
        throw ApiError(400, "too-deep", "the value nests deeper than 32 levels");
    }
    return value;
}

nlohmann::json TreeInput::Prepare(nlohmann::json value, std::size_t pathDepth, std::optional<std::int64_t> nowMs,
                                  const Limits& limits) {
    std::size_t leaves = 0;
    return Prepare(std::move(value), pathDepth, nowMs, limits, leaves);
}

} // namespace backend
