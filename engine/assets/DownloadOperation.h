#pragma once

#include "engine/assets/AssetOperation.h"
#include "engine/assets/CatalogDocument.h"
#include "engine/net/HttpRequest.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Fetches files into the cache, a few at a time. Each file is checked before it is stored: a short
// answer is "truncated", one whose SHA-256 differs is "damaged"; neither is kept. The first file that
// cannot be had fails the whole operation once the transfers already on their way have ended (what
// arrived is cached, so a retry fetches only the rest). Progress counts bytes.
class DownloadOperation final : public AssetOperation {
public:
    // Either keys (resolved once the catalogue is loaded) or files (path and entry).
    explicit DownloadOperation(std::vector<std::string> keys) : m_keys(std::move(keys)) {}
    explicit DownloadOperation(std::vector<std::pair<std::string, CatalogFile>> files);

    std::int64_t TotalBytes() const { return m_totalBytes; }
    // Bytes fetched and stored by this operation.
    std::int64_t DownloadedBytes() const { return m_doneBytes; }
    int DownloadedFiles() const { return m_doneFiles; }

protected:
    void Advance(AssetCatalog& catalog) override;

private:
    struct Transfer {
        std::string path;
        CatalogFile file;
        std::shared_ptr<HttpRequest> request;
    };

    bool ResolveKeys(AssetCatalog& catalog);
    // The problem with a finished transfer, or empty when its file is stored.
    std::string Finish(AssetCatalog& catalog, const Transfer& transfer);
    void UpdateProgress();

    std::vector<std::string> m_keys;
    bool m_resolved = false;
    std::deque<std::pair<std::string, CatalogFile>> m_queue;
    std::vector<Transfer> m_transfers;
    std::int64_t m_totalBytes = 0;
    std::int64_t m_doneBytes = 0;
    int m_doneFiles = 0;
    std::string m_problem;  // the first file that could not be had
};

} // namespace engine
