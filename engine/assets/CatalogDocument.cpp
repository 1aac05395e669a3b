/*
 * Checks a catalogue document and answers lookups in it. Problems tests the links between keys and
 * files, which FilesOf and TemplateNameOf do not report: they return empty results or skip what
 * does not fit.
 */
#include "engine/assets/CatalogDocument.h"

#include <algorithm>

namespace engine {

namespace {
bool IsSha256(const std::string& text) {
    // Upper-case digits are refused because hashes are compared as plain strings.
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
} // namespace

std::optional<CatalogKeyType> CatalogKey::Type() const {
    if (type == "scene") return CatalogKeyType::Scene;
    if (type == "template") return CatalogKeyType::Template;
    if (type == "file") return CatalogKeyType::File;
    return std::nullopt;
}

std::vector<std::string> CatalogDocument::Problems() const {
    // Every check adds to the list instead of stopping, so one call shows all problems found.
    std::vector<std::string> problems;
    if (format != kFormat) problems.push_back("unknown catalogue format " + std::to_string(format));
    for (const auto& [path, file] : files) {
        if (file.location.empty()) problems.push_back("file '" + path + "' has no location");
        if (file.size < 0) problems.push_back("file '" + path + "' has a negative size");
        if (!IsSha256(file.sha256)) problems.push_back("file '" + path + "' has no valid SHA-256");
    }
    for (const auto& [name, key] : keys) {
        if (!key.Type()) problems.push_back("key '" + name + "' has the unknown type '" + key.type + "'");
        // A template key whose main file is "scenes/Home.json" is caught here, since that path
        // gives no template name.
        if (key.Type() == CatalogKeyType::Template && TemplateNameOf(key.main).empty())
            problems.push_back("template key '" + name + "' has no template file as its main file");
        if (std::find(key.files.begin(), key.files.end(), key.main) == key.files.end())
            problems.push_back("key '" + name + "' does not list its main file '" + key.main + "'");
        for (const auto& path : key.files)
            if (!files.contains(path)) problems.push_back("key '" + name + "' needs the unlisted file '" + path + "'");
    }
    return problems;
}

std::vector<const CatalogFile*> CatalogDocument::FilesOf(const std::string& key) const {
    std::vector<const CatalogFile*> out;
    auto found = keys.find(key);
    if (found == keys.end()) return out;
    // The pointers refer into this document's map, so they are valid only while the document lives
    // and keeps those entries.
    for (const auto& path : found->second.files)
        if (auto file = files.find(path); file != files.end()) out.push_back(&file->second);
    return out;
}

std::string CatalogDocument::TemplateNameOf(const std::string& path) {
    constexpr std::string_view kFolder = "templates/", kExtension = ".json";
    // The <= also refuses "templates/.json", whose 15 characters leave no name.
    if (path.size() <= kFolder.size() + kExtension.size() || !path.starts_with(kFolder) || !path.ends_with(kExtension))
        return {};
    // For "templates/Shop/Board.json", 25 characters less 10 and 5 leave the 10 of "Shop/Board".
    return path.substr(kFolder.size(), path.size() - kFolder.size() - kExtension.size());
}

} // namespace engine
