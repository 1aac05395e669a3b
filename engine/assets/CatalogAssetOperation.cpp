/*
 * Turns the cached files of a key into a result, either the text of a file key or the prototype of
 * a template key, once FilesReady reports true.
 */
#include "engine/assets/CatalogAssetOperation.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/core/LoadError.h"
#include "engine/core/TemplateLibrary.h"

#include <fstream>
#include <sstream>

namespace engine {

void CatalogAssetOperation::Advance(AssetCatalog& catalog) {
    if (!FilesReady(catalog)) return;
    m_path = catalog.Cache().PathOf(Document().files.at(MainFile()));
    if (Type() == CatalogKeyType::File) {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // An empty file sets the fail bit of the output stream, not of `in`, so it succeeds with
        // empty text.
        if (!in) return Fail("cannot read the cached file of '" + Key() + "' (" + m_path.string() + ")");
        m_text = text.str();
        return Succeed();
    }
    // Must precede the Prototype call, which looks the template up by name.
    catalog.RegisterTemplates(Files(), Document());
    m_templateName = CatalogDocument::TemplateNameOf(MainFile());
    std::vector<LoadError> errors;
    m_prototype = TemplateLibrary::Instance().Prototype(m_templateName, &errors);
    if (!m_prototype) return Fail("the template '" + Key() + "' does not load: " + JoinErrors(errors));
    Succeed();
}

} // namespace engine
