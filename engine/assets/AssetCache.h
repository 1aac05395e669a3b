#pragma once

#include "engine/assets/CatalogDocument.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The downloaded files on the device, kept by their SHA-256 (so a changed file is a new file and two
// keys share what they have in common), and the last catalogue that was loaded. Every write goes to
// a temporary file first and is renamed into place, so a file is either whole or absent.
class AssetCache {
public:
    explicit AssetCache(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path PathOf(const CatalogFile& file) const;

    // Present with the right size (cheap; Verify reads it).
    bool Has(const CatalogFile& file) const;
    // Present and its content hashes to the expected SHA-256. A damaged file is removed.
    bool Verify(const CatalogFile& file) const;
    // Stores bytes already checked against the file's hash. False, with the reason, when the disk refuses.
    bool Store(const CatalogFile& file, std::string_view bytes, std::string& error) const;

    // The catalogue text and its hash as last stored; empty when none is.
    std::optional<std::string> CatalogText() const;
    std::string CatalogHash() const;
    bool StoreCatalog(std::string_view text, std::string_view hash, std::string& error) const;

    // Removes everything (the files and the catalogue).
    void Clear() const;

private:
    bool WriteAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error) const;

    std::filesystem::path m_folder;
};

} // namespace engine
