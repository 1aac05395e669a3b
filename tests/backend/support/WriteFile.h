#pragma once

#include <filesystem>
#include <string>

namespace backend::test {

// Writes `text` to `file`, making its folders.
void WriteFile(const std::filesystem::path& file, const std::string& text);

} // namespace backend::test
