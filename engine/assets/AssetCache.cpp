/*
 * Keeps downloaded files and the catalogue that lists them in one folder on disk. A file is stored
 * under its SHA-256, so entries with the same content share one file and changed content gets a
 * new path. Has is the quick test by size, while Verify reads the whole file and compares the
 * hash. Writes go through WriteAtomically and report failure through `error`.
 */
#include "engine/assets/AssetCache.h"

#include "engine/assets/Sha256.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives nullopt, an
// empty one an empty string.
std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

AssetCache::AssetCache(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::filesystem::path AssetCache::PathOf(const CatalogFile& file) const { return m_folder / "files" / file.sha256; }

bool AssetCache::Has(const CatalogFile& file) const {
    std::error_code error;
    auto size = std::filesystem::file_size(PathOf(file), error);
    // The error is tested first, because file_size returns no usable size when it fails, for
    // example on a missing file.
    return !error && static_cast<std::int64_t>(size) == file.size;
}

bool AssetCache::Verify(const CatalogFile& file) const {
    const auto path = PathOf(file);
    if (!Has(file)) return false;
    if (Sha256HexOfFile(path) == file.sha256) return true;
    Log::Warn("asset cache: {} is damaged and has been removed", path.string());
    std::error_code ignored;
    // Once removed, the file also fails Has, so it counts as absent from then on. If the removal
    // fails, Verify still returns false.
    std::filesystem::remove(path, ignored);
    return false;
}

bool AssetCache::Store(const CatalogFile& file, std::string_view bytes, std::string& error) const {
    return WriteAtomically(PathOf(file), bytes, error);
}

std::optional<std::string> AssetCache::CatalogText() const { return ReadWhole(m_folder / CatalogDocument::kFileName); }

std::string AssetCache::CatalogHash() const {
    return ReadWhole(m_folder / CatalogDocument::kHashFileName).value_or("");
}

bool AssetCache::StoreCatalog(std::string_view text, std::string_view hash, std::string& error) const {
    // The text first: a hash without its text would make the next start trust a missing catalogue.
    return WriteAtomically(m_folder / CatalogDocument::kFileName, text, error) &&
           WriteAtomically(m_folder / CatalogDocument::kHashFileName, hash, error);
}

void AssetCache::Clear() const {
    // Takes the stored files and the catalogue together; failures are not reported.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

bool AssetCache::WriteAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error) const {
    auto temporary = target;
    // += appends to the file name without a separator, so the temporary file lies beside its
    // target, as "name.part".
    temporary += ".part";
    return WriteFileAtomically(target, bytes, temporary, error);
}

} // namespace engine
