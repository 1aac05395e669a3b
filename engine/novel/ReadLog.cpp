#include "engine/novel/ReadLog.h"

#include "engine/core/Time.h"
#include "engine/platform/SettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace engine::novel {

namespace {
// Marks are written in batches: a phone must not write a file on every tap.
constexpr double kWriteInterval = 5;
} // namespace

ReadLog::ReadLog() = default;

ReadLog::~ReadLog() { Flush(); }

void ReadLog::Open(const std::filesystem::path& file) {
    Flush();
    m_read.clear();
    m_dirty.clear();
    m_store.reset();
    if (file.empty()) return;
    // One setting per script: its read keys as hexadecimal words.
    m_store = std::make_unique<SettingsStore>(file);
}

bool ReadLog::IsRead(const std::string& script, std::uint32_t key) const {
    auto it = m_read.find(script);
    if (it == m_read.end() && m_store) {
        // Read lazily: a script's marks are parsed the first time the script asks.
        std::set<std::uint32_t> keys;
        std::istringstream words(m_store->GetString(script));
        std::string word;
        while (words >> word) {
            char* end = nullptr;
            unsigned long key = std::strtoul(word.c_str(), &end, 16);
            if (end && *end == '\0') keys.insert(static_cast<std::uint32_t>(key));
        }
        it = m_read.emplace(script, std::move(keys)).first;
    }
    return it != m_read.end() && it->second.count(key) > 0;
}

void ReadLog::MarkRead(const std::string& script, std::uint32_t key) {
    if (IsRead(script, key)) return;
    m_read[script].insert(key);
    m_dirty.insert(script);
    if (Time::RealtimeSinceStartup() - m_lastWrite >= kWriteInterval) Flush();
}

void ReadLog::Flush() {
    if (!m_store || m_dirty.empty()) return;
    for (const std::string& script : m_dirty) {
        std::string text;
        char word[12];
        for (std::uint32_t key : m_read[script]) {
            std::snprintf(word, sizeof word, "%s%08x", text.empty() ? "" : " ", key);
            text += word;
        }
        m_store->SetString(script, text);
    }
    m_dirty.clear();
    m_store->Save();
    m_lastWrite = Time::RealtimeSinceStartup();
}

void ReadLog::Clear() {
    m_read.clear();
    m_dirty.clear();
    if (m_store) {
        m_store->DeleteAll();
        m_store->Save();
    }
}

} // namespace engine::novel
