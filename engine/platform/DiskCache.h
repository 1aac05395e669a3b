#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What identifies a cached result: a hash of everything the result is made from.
struct CacheKey {
    std::array<std::uint8_t, 32> digest{};

    // The key of a description of the work (its recipe, what it uses, the format it is made in).
    static CacheKey Of(std::string_view description);
    std::string Hex() const;
    bool operator==(const CacheKey&) const = default;
};

// Results of slow work (painted art, rendered sound) kept in the data folder between runs, so a
// second run reads them instead of making them again. Files are written whole or not at all; one
// that is damaged or truncated reads as missing and is removed. The folder stays under a size cap:
// the least recently used files go first. Any thread may call it.
class DiskCache {
public:
    static constexpr std::uint64_t kDefaultMaxBytes = 512ull << 20;

    // The program's cache: off until opened.
    static DiskCache& Shared();

    // Keeps results in kind-named folders under `folder`, at most `maxBytes` of them in all.
    void Open(std::filesystem::path folder, std::uint64_t maxBytes = kDefaultMaxBytes);
    void Close();
    bool IsOpen() const;
    std::filesystem::path Folder() const;

    // The bytes stored for the key; nothing when the cache is off, the file is absent or it is damaged.
    std::optional<std::string> Read(std::string_view kind, const CacheKey& key);
    // Whether a file for the key is there and whole in size (its contents are checked by Read).
    bool Contains(std::string_view kind, const CacheKey& key);
    // Stores the bytes, the parts one after the other (replacing what was there), then removes the
    // oldest files over the cap.
    void Write(std::string_view kind, const CacheKey& key, std::initializer_list<std::string_view> parts);
    // The sizes of the files kept, in bytes.
    std::uint64_t StoredBytes();

private:
    struct Entry {
        std::uint64_t bytes = 0;
        std::filesystem::file_time_type lastUse;
    };

    std::filesystem::path FileOf(std::string_view kind, const CacheKey& key) const;
    void ScanLocked();
    void RemoveLocked(const std::filesystem::path& file);
    void TouchLocked(const std::filesystem::path& file);
    void EvictLocked();

    mutable std::mutex m_mutex;
    std::filesystem::path m_folder;  // empty: off
    std::uint64_t m_maxBytes = kDefaultMaxBytes;
    bool m_scanned = false;
    std::map<std::filesystem::path, Entry> m_entries;
    std::uint64_t m_storedBytes = 0;
    std::uint64_t m_writes = 0;
};

} // namespace engine
