#pragma once

#include <string>
#include <string_view>

namespace engine::Utf8 {

// Invalid bytes decode as U+FFFD.
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);
void Append(std::string& out, char32_t codepoint);
// Drops U+200B ZERO WIDTH SPACE, which some labels end with and which draws nothing.
std::string WithoutZeroWidthSpaces(std::string_view text);
std::size_t CodepointCount(std::string_view text);

} // namespace engine::Utf8
