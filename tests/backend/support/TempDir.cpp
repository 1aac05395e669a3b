/*
 * Creates a uniquely named temporary folder that lives as long as its object, and writes text
 * files along with any missing parent folders.
 */
#include "tests/backend/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace backend::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumivale-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the path is taken from the buffer only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

} // namespace backend::test
