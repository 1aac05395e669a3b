#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace backend::UrlCoding {

// Percent-decodes `text`; nullopt when an escape is malformed. `plusIsSpace` for form bodies.
std::optional<std::string> Decode(std::string_view text, bool plusIsSpace = false);
// Parses `a=1&b=2` (query strings and form bodies); nullopt when an escape is malformed.
std::optional<std::map<std::string, std::string>> ParseFields(std::string_view text, bool plusIsSpace);
std::string Encode(std::string_view text);

} // namespace backend::UrlCoding
