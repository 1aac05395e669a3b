#pragma once

#include "engine/assets/KeyLoadOperation.h"

#include <filesystem>
#include <string>

namespace engine {

class GameObject;

// Loading a template key (its prototype, never active: make objects with Instantiate(Prototype(), ...))
// or a file key (its text, checked against the catalogue).
class CatalogAssetOperation final : public KeyLoadOperation {
public:
    explicit CatalogAssetOperation(std::string key)
        : KeyLoadOperation(std::move(key), {CatalogKeyType::Template, CatalogKeyType::File}) {}

    // Template keys: the prototype, or null. It lives until the asset is released.
    GameObject* Prototype() const { return m_prototype; }
    const std::string& TemplateName() const { return m_templateName; }
    // File keys: the file's text and where the cache keeps it.
    const std::string& Text() const { return m_text; }
    const std::filesystem::path& CachedPath() const { return m_path; }

protected:
    void Advance(AssetCatalog& catalog) override;

private:
    GameObject* m_prototype = nullptr;
    std::string m_templateName;
    std::string m_text;
    std::filesystem::path m_path;
};

} // namespace engine
