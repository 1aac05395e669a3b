#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {
class SettingsStore;
}

namespace engine::novel {

// Which lines of which scripts a reader has seen, so that skip can pass over them. Kept in a file
// of its own per reader scope (the game's player), written at most every few seconds and on Flush.
class ReadLog {
public:
    ReadLog();
    ~ReadLog();

    // The file to keep the log in; empty keeps it in memory only. Reads what the file holds.
    void Open(const std::filesystem::path& file);
    bool IsRead(const std::string& script, std::uint32_t key) const;
    void MarkRead(const std::string& script, std::uint32_t key);
    // Writes pending marks now.
    void Flush();
    void Clear();

private:
    mutable std::map<std::string, std::set<std::uint32_t>> m_read;  // filled from the file as scripts ask
    std::unique_ptr<SettingsStore> m_store;
    std::set<std::string> m_dirty;
    double m_lastWrite = 0;
};

} // namespace engine::novel
