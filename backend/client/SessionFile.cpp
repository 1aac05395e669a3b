#include "backend/client/SessionFile.h"

#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace backend::client {

SessionFile::SessionFile(std::string path) : m_path(std::move(path)) {}

std::optional<nlohmann::json> SessionFile::Load() const {
    std::ifstream in(m_path);
    if (!in) return std::nullopt;
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        spdlog::warn("ignoring the unreadable sign-in file {}", m_path);
        return std::nullopt;
    }
    return json;
}

void SessionFile::Save(const nlohmann::json& session) const {
    if (m_path.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
    std::string temporary = m_path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
    std::string text = session.dump();
    bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!written || std::rename(temporary.c_str(), m_path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        spdlog::warn("could not keep the sign-in in {}", m_path);
    }
}

void SessionFile::Remove() const {
    if (!m_path.empty()) ::unlink(m_path.c_str());
}

} // namespace backend::client
