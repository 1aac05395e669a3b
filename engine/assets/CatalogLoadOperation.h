#pragma once

#include "engine/assets/AssetOperation.h"
#include "engine/assets/CatalogDocument.h"
#include "engine/net/HttpRequest.h"

#include <memory>
#include <string>

namespace engine {

// Loading the catalogue: its hash file, then the catalogue itself when the hash differs from the cached
// one. A catalogue that does not match its hash, does not parse or is unsound is refused. When the
// server cannot be reached the cached catalogue is used (FromCache), if there is one.
class CatalogLoadOperation final : public AssetOperation {
public:
    bool FromCache() const { return m_fromCache; }

protected:
    void Advance(AssetCatalog& catalog) override;

private:
    enum class Step { Start, Hash, Text };

    void OnHash(AssetCatalog& catalog);
    void OnText(AssetCatalog& catalog);
    // Uses the cached catalogue, or fails with `why` when there is none (or it is unusable).
    void FallBackToCache(AssetCatalog& catalog, const std::string& why);
    // Parses and adopts; the problem in words when the text is no sound catalogue.
    std::string Adopt(AssetCatalog& catalog, const std::string& text);

    Step m_step = Step::Start;
    std::shared_ptr<HttpRequest> m_request;
    std::string m_remoteHash;
    bool m_fromCache = false;
};

} // namespace engine
