#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// SHA-256 as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);
// The hash of a whole file; empty when it cannot be read.
std::optional<std::string> Sha256HexOfFile(const std::filesystem::path& file);

} // namespace engine
