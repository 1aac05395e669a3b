#pragma once

#include <filesystem>

namespace lumivale {

// The embedded backend's asset root, made from the running content at every start so that it always
// matches it: the files of content/assets (served as they are), and the remote asset catalogue built
// into <assets root>/<path> for every catalogue path the content's seed lists under
// AddressBaseUrl/Android (content/backend/AddressBaseUrl.json). Unless the cache is to start fresh, the
// catalogue's files are also put in the device's asset cache, so nothing needs downloading.
class EmbeddedCatalog {
public:
    // Problems are logged; the game still starts (loads by key then fail with the reason).
    static void Publish(const std::filesystem::path& contentFolder, const std::filesystem::path& assetsRoot, bool fillCache);
};

} // namespace lumivale
