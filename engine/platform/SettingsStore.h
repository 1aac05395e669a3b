#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <string>

namespace engine {

// Integers, floats and strings by key, kept in a JSON file. Changes live in memory until Save,
// which writes a temporary file and renames it over the old one, so a crash never leaves a half file.
class SettingsStore {
public:
    // Reads `file` when it exists; a stale temporary file left by a crash is ignored.
    explicit SettingsStore(std::filesystem::path file);

    // The device's store, settings.json in the data folder (opened on first use).
    static SettingsStore& Device();

    // A key missing, or holding another type, reads as the fallback.
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the values to disk; false (and the file untouched) when that fails.
    bool Save();

    const std::filesystem::path& FilePath() const { return m_file; }
    std::filesystem::path TemporaryPath() const;

private:
    void Load();

    std::filesystem::path m_file;
    nlohmann::json m_values = nlohmann::json::object();
    mutable std::mutex m_mutex;
};

} // namespace engine
