/*
 * Holds settings as one JSON object in memory, loaded once by the constructor and written out only
 * by Save. The getters check the stored type and give the fallback instead of converting, since
 * the file can be edited by hand. The mutex guards the values, and Save holds it only while
 * turning them into text, so readers do not wait for the disk.
 */
#include "engine/platform/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"

#include <fstream>
#include <limits>
#include <cstdint>

namespace engine {

SettingsStore::SettingsStore(std::filesystem::path file) : m_file(std::move(file)) { Load(); }

SettingsStore& SettingsStore::Device() {
    static SettingsStore store(DataFolder::Path() / "settings.json");
    return store;
}

std::filesystem::path SettingsStore::TemporaryPath() const {
    std::filesystem::path temporary = m_file;
    temporary += ".tmp";
    return temporary;
}

// Runs without the lock, because only the constructor calls it. A missing file leaves the empty
// object in place.
void SettingsStore::Load() {
    std::ifstream in(m_file);
    if (!in) return;
    // With exceptions off, broken text yields a discarded value, which is not an object and so
    // takes the path below.
    nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
    if (parsed.is_object()) {
        m_values = std::move(parsed);
        return;
    }
    // Only a hand edit can get here; keep the file for its owner rather than overwrite it on the next Save.
    std::filesystem::path aside = m_file;
    aside += ".unreadable";
    std::error_code error;
    std::filesystem::rename(m_file, aside, error);
    Log::Error("settings file {} is not a JSON object; moved to {} and starting empty", m_file.string(), aside.string());
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end() || !it->is_number_integer()) return fallback;
    // Read as 64 bits first, so that 3000000000 gives the fallback and not a wrapped int.
    auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(value);
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    // Whole numbers pass too: a hand-written 2 reads as 2.0, while GetInt refuses 2.0.
    if (it == m_values.end() || !it->is_number()) return fallback;
    return it->get<float>();
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

void SettingsStore::SetInt(const std::string& key, int value) {
    std::lock_guard lock(m_mutex);
    m_values[key] = value;
}

// NaN and infinity have no JSON form; they are saved as null and read as the fallback after the
// next load.
void SettingsStore::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(m_mutex);
    // Stored as a double so that the text form reads back as the same float.
    m_values[key] = static_cast<double>(value);
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(m_mutex);
    m_values[key] = value;
}

bool SettingsStore::HasKey(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    return m_values.contains(key);
}

void SettingsStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(m_mutex);
    m_values.erase(key);
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(m_mutex);
    // An empty object and not null, on which DeleteKey's erase would throw.
    m_values = nlohmann::json::object();
}

bool SettingsStore::Save() {
    std::string text;
    {
        std::lock_guard lock(m_mutex);
        // Replace invalid UTF-8 rather than throw: a setting must never stop the others from saving.
        text = m_values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    text += '\n';

    std::string error;
    if (!WriteFileAtomically(m_file, text, TemporaryPath(), error)) {
        Log::Error("cannot save the settings: {}", error);
        return false;
    }
    return true;
}

} // namespace engine
