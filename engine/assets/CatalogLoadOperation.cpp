/*
 * Brings the catalogue into an AssetCatalog as a small state machine: Start requests the hash
 * file, Hash waits for it and either adopts the cached text or requests the catalogue, and Text
 * waits for that and adopts it. One m_request serves both fetches in turn, and m_remoteHash
 * carries the expected digest from the first to the second. A fetch that fails goes to
 * FallBackToCache, whereas text that arrives but is wrong fails the operation outright. A document
 * is installed only through Adopt, which leaves the catalogue alone when it reports a problem.
 */
#include "engine/assets/CatalogLoadOperation.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/Sha256.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::string Trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // For " abc\n" first is 1 and the last kept character is at 3, so 3 - 1 + 1 = 3 characters
    // remain.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Describe(const HttpRequest& request) {
    if (request.IsTransportError()) return request.Url() + ": " + request.ErrorText();
    return request.Url() + ": HTTP " + std::to_string(request.StatusCode());
}
} // namespace

void CatalogLoadOperation::Advance(AssetCatalog& catalog) {
    switch (m_step) {
    case Step::Start: {
        const std::string& location = catalog.GetSettings().hashLocation;
        // Nowhere to ask is like a server out of reach: a cached catalogue still serves.
        if (!catalog.HasLocationTransform() && location.find("baseUrl") != std::string::npos)
            return FallBackToCache(catalog, "no address for '" + location + "': the catalogue's address rewrite hook is not set");
        std::string url = catalog.ResolveLocation(location);
        m_request = catalog.Http().Get(url, catalog.RequestOptions());
        m_step = Step::Hash;
        break;
    }
    case Step::Hash:
        if (m_request->IsDone()) OnHash(catalog);
        break;
    case Step::Text:
        if (m_request->IsDone()) OnText(catalog);
        break;
    }
}

void CatalogLoadOperation::OnHash(AssetCatalog& catalog) {
    if (!m_request->Succeeded()) return FallBackToCache(catalog, "cannot fetch the catalogue hash " + Describe(*m_request));
    // Only surrounding blanks are removed, so the hash file must hold nothing but the 64
    // lower-case digits that Sha256Hex produces, or no text will match.
    m_remoteHash = Trimmed(m_request->Text());
    if (m_remoteHash == catalog.Cache().CatalogHash()) {
        // The cached text is hashed again rather than trusted for its recorded hash; if it is
        // absent, altered or unsound, control drops through to a full download.
        if (auto text = catalog.Cache().CatalogText(); text && Sha256Hex(*text) == m_remoteHash && Adopt(catalog, *text).empty()) {
            m_fromCache = true;
            return Succeed();
        }
    }
    m_request = catalog.Http().Get(catalog.ResolveLocation(catalog.GetSettings().catalogLocation), catalog.RequestOptions());
    m_step = Step::Text;
}

void CatalogLoadOperation::OnText(AssetCatalog& catalog) {
    if (!m_request->Succeeded()) return FallBackToCache(catalog, "cannot fetch the catalogue " + Describe(*m_request));
    const std::string& text = m_request->Text();
    if (Sha256Hex(text) != m_remoteHash)
        return Fail("the catalogue " + m_request->Url() + " does not match its hash (a damaged or half-written copy)");
    if (auto problem = Adopt(catalog, text); !problem.empty()) return Fail("the catalogue " + m_request->Url() + " " + problem);
    std::string error;
    // The document is already adopted by now, so a failed store costs a warning and not the load.
    if (!catalog.Cache().StoreCatalog(text, m_remoteHash, error)) Log::Warn("asset catalogue: {}", error);
    Succeed();
}

void CatalogLoadOperation::FallBackToCache(AssetCatalog& catalog, const std::string& why) {
    auto text = catalog.Cache().CatalogText();
    // The cached text is held against the hash stored beside it, not m_remoteHash, which may be
    // unknown or belong to a newer catalogue.
    if (text && Sha256Hex(*text) == catalog.Cache().CatalogHash() && Adopt(catalog, *text).empty()) {
        Log::Warn("asset catalogue: {}; using the cached catalogue", why);
        m_fromCache = true;
        return Succeed();
    }
    Fail(why);
}

std::string CatalogLoadOperation::Adopt(AssetCatalog& catalog, const std::string& text) {
    auto document = std::make_shared<CatalogDocument>();
    auto report = Json::Parse(text, *document);
    if (!report.Ok()) return "does not parse: " + report.Text();
    auto problems = document->Problems();
    if (!problems.empty()) {
        std::string joined;
        for (const auto& problem : problems) joined += (joined.empty() ? "" : "; ") + problem;
        return "is unsound: " + joined;
    }
    catalog.Adopt(std::move(document));
    return {};
}

} // namespace engine
