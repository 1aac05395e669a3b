/*
 * Writes a text file for tests, creating missing parent folders first.
 */
#include "tests/backend/support/WriteFile.h"

#include <fstream>

namespace backend::test {

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // Opening truncates, so earlier content is replaced; binary mode leaves line endings
    // unchanged.
    std::ofstream out(file, std::ios::binary);
    out << text;
}

} // namespace backend::test
