#pragma once

#include <filesystem>
#include <string>

namespace backend::test {

// A fresh folder under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Writes `text` to `file`, making its folders.
void WriteFile(const std::filesystem::path& file, const std::string& text);

} // namespace backend::test
