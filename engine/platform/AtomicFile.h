#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to `temporary`, flushes it to the disk and renames it over `target`, so that a crash
// leaves either the old file or the new one, never half of one. The folders are made as needed. False,
// with the reason in `error` and `target` untouched, when any step fails.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         const std::filesystem::path& temporary, std::string& error);

} // namespace engine
