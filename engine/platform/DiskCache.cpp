/*
 * Stores blobs as files, each with a header that lets a later read prove the file belongs to its
 * key and is intact. Read and Write do their slow file work without the mutex and take it only to
 * settle paths and to update the index. The index of sizes and last uses starts empty and is
 * filled by a single folder scan, on the first Write that gets as far as its rename or the first
 * StoredBytes. Methods ending in Locked, and FileOf, expect the caller to hold m_mutex.
 */
#include "engine/platform/DiskCache.h"

#include "engine/core/Log.h"

#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>

namespace engine {

namespace fs = std::filesystem;

namespace {
// A file: this header, then the payload.
constexpr char kMagic[4] = {'L', 'V', 'D', 'C'};
// A file with another number fails ReadHeader, so Read removes it and the result is made again.
// Raise it when the layout changes.
constexpr std::uint32_t kFileFormat = 1;
constexpr std::size_t kPayloadDigestBytes = 16;
struct Header {
    char magic[4];
    std::uint32_t format;
    std::uint8_t key[32];
    std::uint64_t payloadBytes;
    std::uint8_t payloadDigest[kPayloadDigestBytes];
};
// The struct is written to disk as it lies in memory, so it must have no padding: 4 + 4 + 32 + 8 +
// 16 = 64.
static_assert(sizeof(Header) == 64);

// The output length is mixed into the hash, so a 16-byte digest is not the start of a 32-byte one.
// Both sides of a comparison must ask for the same length.
void Digest(std::string_view bytes, std::uint8_t* out, std::size_t outBytes) {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    crypto_generichash(out, outBytes, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
}

// Temporary files carry the writing process's id. A scan removes those of runs that stopped
// mid-write: other processes' that are old enough that no write can still be going on.
constexpr auto kStaleAfter = std::chrono::minutes(10);
// The closing dash keeps process 12 from taking the files of process 123 for its own: ".tmp12-"
// does not occur in ".tmp123-".
std::string TemporaryTag() { return ".tmp" + std::to_string(getpid()) + "-"; }
bool IsTemporary(const fs::path& file) { return file.filename().string().find(".tmp") != std::string::npos; }
bool IsStale(const fs::path& file, fs::file_time_type modified) {
    return file.filename().string().find(TemporaryTag()) == std::string::npos &&
           fs::file_time_type::clock::now() - modified > kStaleAfter;
}

// The header of the file when it belongs to `key` and its size matches; checks nothing of the payload.
std::optional<Header> ReadHeader(std::ifstream& in, const CacheKey& key, std::uintmax_t fileBytes) {
    Header header{};
    if (fileBytes < sizeof(Header) || !in.read(reinterpret_cast<char*>(&header), sizeof(Header))) return std::nullopt;
    if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0 || header.format != kFileFormat) return std::nullopt;
    if (std::memcmp(header.key, key.digest.data(), key.digest.size()) != 0) return std::nullopt;
    // A file of 164 bytes must announce a payload of 100. This catches truncation cheaply, and it
    // also bounds the buffer that Read allocates from this field.
    if (header.payloadBytes != fileBytes - sizeof(Header)) return std::nullopt;
    return header;
}
} // namespace

CacheKey CacheKey::Of(std::string_view description) {
    CacheKey key;
    Digest(description, key.digest.data(), key.digest.size());
    return key;
}

std::string CacheKey::Hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : digest) {
        // High half first: 0xa3 gives 10 and then 3, so "a3". The 32 bytes make 64 characters.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

DiskCache& DiskCache::Shared() {
    static DiskCache cache;
    return cache;
}

// Only the index is forgotten; files on disk stay, and the next scan finds them again. An empty
// folder switches the cache off. m_writes keeps counting, so temporary names are not reused within
// the process.
void DiskCache::Open(fs::path folder, std::uint64_t maxBytes) {
    std::lock_guard lock(m_mutex);
    m_folder = std::move(folder);
    m_maxBytes = maxBytes;
    m_scanned = false;
    m_entries.clear();
    m_storedBytes = 0;
}

void DiskCache::Close() { Open({}, m_maxBytes); }

bool DiskCache::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return !m_folder.empty();
}

fs::path DiskCache::Folder() const {
    std::lock_guard lock(m_mutex);
    return m_folder;
}

fs::path DiskCache::FileOf(std::string_view kind, const CacheKey& key) const {
    // Half the digest names the file; the header holds all of it.
    return m_folder / std::string(kind) / key.Hex().substr(0, 32);
}

std::optional<std::string> DiskCache::Read(std::string_view kind, const CacheKey& key) {
    fs::path file;
    {
        std::lock_guard lock(m_mutex);
        if (m_folder.empty()) return std::nullopt;
        file = FileOf(kind, key);
    }
    std::error_code error;
    const std::uintmax_t fileBytes = fs::file_size(file, error);
    if (error) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::optional<Header> header = ReadHeader(in, key, fileBytes);
    std::string payload;
    bool whole = false;
    // An empty payload is valid: reading zero bytes succeeds and the digest of nothing is still
    // compared.
    if (header) {
        payload.resize(header->payloadBytes);
        whole = static_cast<bool>(in.read(payload.data(), static_cast<std::streamsize>(payload.size())));
        std::uint8_t digest[kPayloadDigestBytes];
        Digest(payload, digest, sizeof(digest));
        whole = whole && std::memcmp(digest, header->payloadDigest, sizeof(digest)) == 0;
    }
    std::lock_guard lock(m_mutex);
    // Reached for a bad header, another key's file, a short read or a digest mismatch alike.
    if (!whole) {
        Log::Warn("cache: {} is damaged; making it again", file.string());
        RemoveLocked(file);
        return std::nullopt;
    }
    TouchLocked(file);
    return payload;
}

// Neither counts as a use nor removes a bad file, so asking does not change the order of eviction.
bool DiskCache::Contains(std::string_view kind, const CacheKey& key) {
    fs::path file;
    {
        std::lock_guard lock(m_mutex);
        if (m_folder.empty()) return false;
        file = FileOf(kind, key);
    }
    std::error_code error;
    const std::uintmax_t fileBytes = fs::file_size(file, error);
    if (error) return false;
    std::ifstream in(file, std::ios::binary);
    return ReadHeader(in, key, fileBytes).has_value();
}

void DiskCache::Write(std::string_view kind, const CacheKey& key, std::initializer_list<std::string_view> parts) {
    std::uint64_t payloadBytes = 0;
    for (std::string_view part : parts) payloadBytes += part.size();
    fs::path file, temporary;
    {
        std::lock_guard lock(m_mutex);
        // Keeping it would push out everything else and then itself.
        if (m_folder.empty() || sizeof(Header) + payloadBytes > m_maxBytes) return;
        file = FileOf(kind, key);
        // The temporary file sits beside its target, so the rename stays within one folder. The
        // counter separates threads that write the same key at once.
        temporary = file;
        temporary += TemporaryTag() + std::to_string(++m_writes);
    }
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.format = kFileFormat;
    std::memcpy(header.key, key.digest.data(), key.digest.size());
    header.payloadBytes = payloadBytes;
    crypto_generichash_state digest;
    // Hashing the parts in turn gives the same digest as hashing them joined, which is how Read
    // checks them.
    crypto_generichash_init(&digest, nullptr, 0, sizeof(header.payloadDigest));
    for (std::string_view part : parts)
        crypto_generichash_update(&digest, reinterpret_cast<const unsigned char*>(part.data()), part.size());
    crypto_generichash_final(&digest, header.payloadDigest, sizeof(header.payloadDigest));

    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof(header));
        for (std::string_view part : parts) out.write(part.data(), static_cast<std::streamsize>(part.size()));
        // Closing flushes the buffer, so a full disk shows up in the stream state before the
        // rename.
        out.close();
        if (!out) {
            Log::Warn("cache: cannot write {}; going on without it", file.string());
            fs::remove(temporary, error);
            return;
        }
    }
    std::lock_guard lock(m_mutex);
    if (m_folder.empty() || !file.string().starts_with(m_folder.string())) {
        fs::remove(temporary, error);  // closed or moved meanwhile
        return;
    }
    // This scan can meet the temporary file just written. It is not counted, and this process's
    // tag keeps it from being removed as stale.
    ScanLocked();
    fs::rename(temporary, file, error);
    if (error) {
        Log::Warn("cache: cannot write {}: {}", file.string(), error.message());
        fs::remove(temporary, error);
        return;
    }
    // A replaced file must not count twice: with 1000 bytes stored, swapping a file of 164 for one
    // of 264 gives 836, then 1100.
    if (auto it = m_entries.find(file); it != m_entries.end()) m_storedBytes -= it->second.bytes;
    m_entries[file] = {sizeof(Header) + payloadBytes, fs::file_time_type::clock::now()};
    m_storedBytes += sizeof(Header) + payloadBytes;
    TouchLocked(file);
    EvictLocked();
}

std::uint64_t DiskCache::StoredBytes() {
    std::lock_guard lock(m_mutex);
    if (m_folder.empty()) return 0;
    ScanLocked();
    return m_storedBytes;
}

void DiskCache::ScanLocked() {
    if (m_scanned) return;
    // Set before the walk, so a folder that cannot be read is not walked again until the next
    // Open.
    m_scanned = true;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(m_folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const fs::path& file = it->path();
        // A temporary file is what a run that stopped mid-write left behind.
        if (IsTemporary(file)) {
            std::error_code ignored;
            if (IsStale(file, it->last_write_time(ignored))) fs::remove(file, ignored);
            continue;
        }
        const std::uintmax_t bytes = it->file_size(error);
        if (error) continue;
        m_entries[file] = {bytes, it->last_write_time(error)};
        m_storedBytes += bytes;
    }
}

// EvictLocked passes the map's own key, so `file` dangles after the erase, which must stay the
// last step. The entry goes even when the file could not be deleted; otherwise the eviction loop
// would never end.
void DiskCache::RemoveLocked(const fs::path& file) {
    std::error_code error;
    fs::remove(file, error);
    if (auto it = m_entries.find(file); it != m_entries.end()) {
        m_storedBytes -= it->second.bytes;
        m_entries.erase(it);
    }
}

void DiskCache::TouchLocked(const fs::path& file) {
    // The file's time is its last use, so that the next run evicts in the same order.
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    fs::last_write_time(file, now, error);
    // Before the scan there is no entry; the file's new time is then picked up by the scan.
    if (auto it = m_entries.find(file); it != m_entries.end()) it->second.lastUse = now;
}

void DiskCache::EvictLocked() {
    // With a cap of 500 and files of 200, 200 and 250, the total of 650 drops to 450 once the
    // oldest is gone, and the loop stops.
    while (m_storedBytes > m_maxBytes && !m_entries.empty()) {
        auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        Log::Debug("cache: removing {} to stay under {} bytes", oldest->first.string(), m_maxBytes);
        RemoveLocked(oldest->first);
    }
}

} // namespace engine
