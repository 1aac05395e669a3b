/*
 * Decides which bytes of a file to send. Parse checks the unit, splits the set at commas and has
 * ParseSpec read the elements; one malformed element makes it give up on the header. The file's
 * size comes in last, to tell a part from an unsatisfiable request.
 */
#include "backend/server/RangeHeader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace backend {
namespace {

bool IsWhitespace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhitespace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhitespace(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Bit 0x20 is what separates ASCII capitals from small letters: 'B' is 0x42, 'b'
               // 0x62.
               return (x | 0x20) == (y | 0x20);
           });
}

// 1*DIGIT; values past 64 bits saturate, which keeps their meaning (beyond any file).
std::optional<std::uint64_t> Digits(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying, so nothing wraps. Once at kMax the value stays there, while
        // the loop still rejects a later non-digit.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

struct Spec {
    std::optional<std::uint64_t> first;  // none: a suffix range of `last` bytes
    std::optional<std::uint64_t> last;
};

// int-range = first-pos "-" [ last-pos ]; suffix-range = "-" suffix-length.
std::optional<Spec> ParseSpec(std::string_view text) {
    std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    std::string_view before = text.substr(0, dash), after = text.substr(dash + 1);
    if (before.empty()) {
        auto length = Digits(after);
        if (!length) return std::nullopt;
        // "-500" gives no first and a last of 500, so last is set whenever first is not; Parse
        // relies on that.
        return Spec{std::nullopt, length};
    }
    auto first = Digits(before);
    if (!first) return std::nullopt;
    if (after.empty()) return Spec{first, std::nullopt};
    auto last = Digits(after);
    // "5-2" is malformed, not empty, and so voids the whole header.
    if (!last || *last < *first) return std::nullopt;
    return Spec{first, last};
}

} // namespace

RangeHeader RangeHeader::Parse(std::string_view value, std::uint64_t size) {
    value = Trim(value);
    std::size_t equals = value.find('=');
    if (equals == std::string_view::npos || !EqualsIgnoringCase(value.substr(0, equals), "bytes")) return {};
    // range-set = 1#range-spec: optional whitespace around commas only, empty elements ignored.
    std::vector<Spec> specs;
    std::string_view set = value.substr(equals + 1);
    // The first element keeps its leading blanks, so "bytes= 0-1" fails in Digits and the whole
    // file is served.
    for (bool first = true;; first = false) {
        std::size_t comma = set.find(',');
        std::string_view element = set.substr(0, comma);
        while (!first && !element.empty() && IsWhitespace(element.front())) element.remove_prefix(1);
        while (comma != std::string_view::npos && !element.empty() && IsWhitespace(element.back())) element.remove_suffix(1);
        if (!element.empty()) {
            auto spec = ParseSpec(element);
            if (!spec) return {};
            specs.push_back(*spec);
        }
        if (comma == std::string_view::npos) break;
        set.remove_prefix(comma + 1);
    }
    if (specs.empty()) return {};

    // With 1000 bytes, "1000-" and "-0" cannot be satisfied.
    auto satisfiable = [&](const Spec& spec) { return spec.first ? *spec.first < size : *spec.last > 0; };
    if (std::none_of(specs.begin(), specs.end(), satisfiable)) return {Kind::Unsatisfiable};
    // An empty file has no bytes to send a part of.
    if (specs.size() > 1 || size == 0) return {};
    const Spec& spec = specs.front();
    // Of 1000 bytes, "-500" gives 500..999; "-5000" is cut to the size and gives 0..999.
    if (!spec.first) return {Kind::Part, size - std::min(*spec.last, size), size - 1};
    // The single spec passed satisfiable, so first is below size. Of 1000 bytes, "900-" and
    // "900-5000" both give 900..999.
    return {Kind::Part, *spec.first, std::min(spec.last.value_or(size - 1), size - 1)};
}

} // namespace backend
