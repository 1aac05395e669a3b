/*
 * Takes a key load to the point where its files are in the cache. FilesReady is called again on
 * each Advance: once the document is there it looks up the key, checks its type and starts a
 * download for the files that fail Verify; later calls only watch that download.
 */
#include "engine/assets/KeyLoadOperation.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/DownloadOperation.h"

#include <algorithm>

namespace engine {

bool KeyLoadOperation::FilesReady(AssetCatalog& catalog) {
    if (m_ready) return true;
    if (!m_checked) {
        if (!catalog.AwaitDocument(*this)) return false;
        m_document = catalog.Document();
        const auto& document = m_document;
        auto found = document->keys.find(m_key);
        if (found == document->keys.end()) {
            Fail("the catalogue has no key '" + m_key + "'");
            return false;
        }
        auto type = found->second.Type();
        if (!type || std::find(m_accepted.begin(), m_accepted.end(), *type) == m_accepted.end()) {
            Fail("the catalogue key '" + m_key + "' is a " + found->second.type + ", which this load cannot take");
            return false;
        }
        m_type = *type;
        m_main = found->second.main;
        m_files = found->second.files;
        std::vector<std::pair<std::string, CatalogFile>> missing;
        for (const auto& path : m_files) {
            const CatalogFile& file = document->files.at(path);
            if (!catalog.Cache().Verify(file)) missing.emplace_back(path, file);
        }
        // From here on the lookup is not repeated, so files are verified once and no second
        // download starts.
        m_checked = true;
        if (!missing.empty()) m_download = catalog.StartDownload(std::move(missing));
    }
    if (m_download) {
        if (!m_download->IsDone()) return false;
        if (m_download->Failed()) {
            Fail("cannot load '" + m_key + "': " + m_download->Error());
            return false;
        }
    }
    m_ready = true;
    return true;
}

// Reads 1 as long as no download exists, even before the lookup; Downloaded() tells whether there
// was one.
float KeyLoadOperation::DownloadProgress() const { return m_download ? m_download->Progress() : 1.f; }

} // namespace engine
