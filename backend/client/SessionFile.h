#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace backend::client {

// The sign-in kept between runs: a JSON file readable by its owner only, replaced atomically.
// It holds {"baseUrl": "...", "refreshToken": "...", "user": {"uid": "...", ...}}.
class SessionFile {
public:
    explicit SessionFile(std::string path);

    // The kept sign-in, or nullopt when there is none. A damaged file counts as none: it is moved
    // aside to "<file>.damaged" with a warning naming it, so the next sign-in starts afresh.
    std::optional<nlohmann::json> Load() const;
    void Save(const nlohmann::json& session) const;
    void Remove() const;

private:
    void SetAside(const std::string& why) const;

    std::string m_path;
};

} // namespace backend::client
