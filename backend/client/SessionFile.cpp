/*
 * Stores one sign-in as JSON on disk and hands it back only after checking that it has the fields
 * a later run needs. Save writes a temporary sibling file and renames it over the real one, so a
 * reader finds the old content or the new, not a mixture. An empty path turns Save and Remove into
 * no-ops.
 */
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

namespace {

bool IsFilledString(const nlohmann::json& json, const char* key) {
    auto found = json.find(key);
    return found != json.end() && found->is_string() && !found->get_ref<const std::string&>().empty();
}

// What is wrong with a kept sign-in, or nullptr when nothing is.
const char* Fault(const nlohmann::json& json) {
    // The first failed check supplies the reason that Load logs: `[]` is reported as not an
    // object, `{}` as naming no server.
    if (json.is_discarded()) return "it is not JSON";
    if (!json.is_object()) return "it is not a JSON object";
    if (!IsFilledString(json, "baseUrl")) return "it names no server";
    if (!IsFilledString(json, "refreshToken")) return "it holds no refresh token";
    auto user = json.find("user");
    if (user == json.end() || !user->is_object() || !IsFilledString(*user, "uid")) return "it holds no account";
    return nullptr;
}

} // namespace

std::optional<nlohmann::json> SessionFile::Load() const {
    std::ifstream in(m_path);
    if (!in) return std::nullopt;
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (const char* fault = Fault(json)) {
        SetAside(fault);
        return std::nullopt;
    }
    return json;
}

void SessionFile::SetAside(const std::string& why) const {
    std::string aside = m_path + ".damaged";
    // rename replaces an earlier ".damaged" file, so only the latest damaged sign-in is kept.
    if (std::rename(m_path.c_str(), aside.c_str()) == 0) {
        spdlog::warn("the sign-in file {} is damaged ({}); it is set aside as {} and nobody is signed in", m_path, why,
                     aside);
    } else {
        spdlog::warn("the sign-in file {} is damaged ({}) and cannot be set aside; nobody is signed in", m_path, why);
    }
}

void SessionFile::Save(const nlohmann::json& session) const {
    if (m_path.empty()) return;
    std::error_code ignored;
    // The error can be ignored because a directory that is still missing makes the open below
    // fail, which is reported.
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
    std::string temporary = m_path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
    std::string text = session.dump();
    // fsync comes before the rename; otherwise a crash could leave the final name on data that
    // never reached the disk. A short write counts as a failure too.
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
