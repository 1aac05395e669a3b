#pragma once

#include "engine/assets/AssetOperation.h"
#include "engine/assets/CatalogDocument.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class DownloadOperation;

// The common start of loading a key: find it in the catalogue, check its cached files against their
// SHA-256 (a damaged one is removed), and download what is missing or was damaged. Subclasses load
// the key once FilesReady() says so.
class KeyLoadOperation : public AssetOperation {
public:
    const std::string& Key() const { return m_key; }
    // The key's files (its main file included), once it is found.
    const std::vector<std::string>& Files() const { return m_files; }

protected:
    // `accepted`: the key types this load can take.
    KeyLoadOperation(std::string key, std::vector<CatalogKeyType> accepted)
        : m_key(std::move(key)), m_accepted(std::move(accepted)) {}

    // True once every file is cached and sound; false while waiting (or after failing this operation).
    bool FilesReady(AssetCatalog& catalog);
    // 0..1 of the download (1 when nothing had to be fetched).
    float DownloadProgress() const;
    bool Downloaded() const { return m_download != nullptr; }
    const std::string& MainFile() const { return m_main; }
    CatalogKeyType Type() const { return m_type; }
    // The catalogue the key was found in (it stays the same for this operation even if the catalogue reloads).
    const CatalogDocument& Document() const { return *m_document; }

private:
    std::string m_key;
    std::vector<CatalogKeyType> m_accepted;
    CatalogKeyType m_type = CatalogKeyType::File;
    bool m_checked = false;
    bool m_ready = false;
    std::string m_main;
    std::vector<std::string> m_files;
    std::shared_ptr<const CatalogDocument> m_document;
    std::shared_ptr<DownloadOperation> m_download;
};

} // namespace engine
