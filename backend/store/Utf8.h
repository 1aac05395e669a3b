#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace backend::Utf8 {

// Well-formed UTF-8 as RFC 3629 has it: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValid(std::string_view text);
// `text` with every ill-formed sequence replaced by U+FFFD, so it can go into answers and logs.
std::string Sanitized(std::string_view text);
// The longest start of `text` of at most `maxBytes` that does not cut a character.
std::string_view Prefix(std::string_view text, std::size_t maxBytes);

} // namespace backend::Utf8
