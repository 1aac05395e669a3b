#pragma once

#include "engine/assets/CatalogBuilder.h"

#include <filesystem>

namespace engine {

// An asset root made from a content folder, as the embedded backend serves it (see docs/assets.md): the
// files of content/assets as they are, and the remote asset catalogue built into <assets root>/<path>
// for every catalogue path the content's seed lists under AddressBaseUrl/Android
// (content/backend/AddressBaseUrl.json). Optionally the catalogue and its files also go into a device
// cache, so that nothing needs downloading.
class CatalogPublisher {
public:
    // Problems are logged and returned with the catalogue.
    static CatalogBuilder::Result Publish(const std::filesystem::path& contentFolder, const std::filesystem::path& assetsRoot,
                                          const std::filesystem::path& cacheToFill = {});
};

} // namespace engine
