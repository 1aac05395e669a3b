/*
 * Turns URL and form text into plain strings and back. ParseFields cuts at '&' and at the first
 * '=' of each piece before Decode sees the parts, so an escaped %26 or %3D stays inside its name
 * or value. One malformed escape makes the whole result nullopt.
 */
#include "backend/server/UrlCoding.h"

#include <cctype>

namespace backend::UrlCoding {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> Decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // An escape cut short by the end of the text is as malformed as a wrong digit: "%4"
            // gives nullopt, "%41" gives 4 * 16 + 1 = 65, 'A'.
            int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::map<std::string, std::string>> ParseFields(std::string_view text, bool plusIsSpace) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    // After the last piece start becomes size + 1, which ends the loop; a trailing '&' only adds
    // an empty piece, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            std::size_t equals = pair.find('=');
            auto name = Decode(pair.substr(0, equals), plusIsSpace);
            auto value = Decode(equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1),
                                plusIsSpace);
            if (!name || !value) return std::nullopt;
            // A repeated name keeps its last value: a=1&a=2 gives 2.
            fields[*name] = *value;
        }
        start = end + 1;
    }
    return fields;
}

std::string Encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would be out of range for isalnum and would index before
    // kHex.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace backend::UrlCoding
