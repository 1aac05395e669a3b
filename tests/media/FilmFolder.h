#pragma once

#include <filesystem>
#include <string>

namespace mediatest {

// A content folder of its own in the temporary directory, with films written into its video/;
// it is the content folder while it lives.
class FilmFolder {
public:
    FilmFolder();
    ~FilmFolder();
    FilmFolder(const FilmFolder&) = delete;
    FilmFolder& operator=(const FilmFolder&) = delete;

    // Writes video/<relative> with the given text.
    void Write(const std::string& relative, const std::string& text) const;
    std::filesystem::path VideoFolder() const { return m_root / "video"; }

private:
    std::filesystem::path m_root;
};

} // namespace mediatest
