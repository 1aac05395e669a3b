/*
 * Gives a test its own temporary content folder and removes it again at the end.
 */
#include "FilmFolder.h"

#include "engine/core/ContentFolder.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace mediatest {

FilmFolder::FilmFolder() {
    // The process id keeps test processes apart, the counter keeps folders within one process
    // apart.
    static std::atomic<int> counter{0};
    m_root = std::filesystem::temp_directory_path() /
             ("lumivale-films-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_root / "video");
    engine::ContentFolder::SetPath(m_root);
}

FilmFolder::~FilmFolder() {
    engine::ContentFolder::SetPath({});
    std::error_code ignored;
    // With an error code a failed removal does not throw from the destructor.
    std::filesystem::remove_all(m_root, ignored);
}

void FilmFolder::Write(const std::string& relative, const std::string& text) const {
    auto path = m_root / "video" / relative;
    // `relative` may name a subfolder, as in music/tune.json.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

} // namespace mediatest
