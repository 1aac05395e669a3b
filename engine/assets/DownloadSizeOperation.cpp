/*
 * Adds up the catalogue sizes of the files that the keys name and the cache lacks, in one pass
 * once the document is there.
 */
#include "engine/assets/DownloadSizeOperation.h"

#include "engine/assets/AssetCatalog.h"

#include <set>

namespace engine {

void DownloadSizeOperation::Advance(AssetCatalog& catalog) {
    if (!catalog.AwaitDocument(*this)) return;
    const auto document = catalog.Document();
    std::set<std::string> counted;
    for (const auto& key : m_keys) {
        auto found = document->keys.find(key);
        if (found == document->keys.end()) return Fail("the catalogue has no key '" + key + "'");
        for (const auto& path : found->second.files) {
            const CatalogFile& file = document->files.at(path);
            // Two keys sharing an uncached 300-byte file add 300, not 600.
            if (counted.insert(path).second && !catalog.Cache().Has(file)) m_size += file.size;
        }
    }
    Succeed();
}

} // namespace engine
