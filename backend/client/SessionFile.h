#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace backend::client {

// The sign-in kept between runs: a JSON file readable by its owner only, replaced atomically.
class SessionFile {
public:
    explicit SessionFile(std::string path);

    std::optional<nlohmann::json> Load() const;
    void Save(const nlohmann::json& session) const;
    void Remove() const;

private:
    std::string m_path;
};

} // namespace backend::client
