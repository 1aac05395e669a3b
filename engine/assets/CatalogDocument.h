#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One file the catalogue can deliver. The location is a location id: it passes through the address
// rewrite hook (AssetCatalog::SetLocationTransform) before it is fetched, so it usually starts with
// the word "baseUrl".
struct CatalogFile {
    std::string location;
    std::int64_t size = 0;
    std::string sha256;  // 64 lower-case hex digits

    template <typename V>
    void Visit(V& v) {
        v("location", location);
        v("size", size);
        v("sha256", sha256);
    }
};

// What a key is: a scene, a template (an object to instantiate) or a plain file (a story script).
enum class CatalogKeyType { Scene, Template, File };

// One key: the file it stands for and every file it needs (the main file included).
struct CatalogKey {
    std::string type;  // "scene", "template" or "file"
    std::string main;  // one of `files`
    std::vector<std::string> files;

    std::optional<CatalogKeyType> Type() const;

    template <typename V>
    void Visit(V& v) {
        v("type", type);
        v("main", main);
        v("files", files);
    }
};

// The catalogue: keys and files by path (the path the file has inside the content folder; a template
// is "templates/<name>.json", as the template library expects it).
//   {"format": 1,
//    "keys": {"Assets/Game/3)Scenes/Home": {"type": "scene", "main": "scenes/Home.json", "files": [...]}},
//    "files": {"scenes/Home.json": {"location": "baseUrl/files/scenes/Home.json", "size": 812, "sha256": "..."}}}
struct CatalogDocument {
    static constexpr std::int64_t kFormat = 1;
    static constexpr const char* kFileName = "catalog.json";
    static constexpr const char* kHashFileName = "catalog.hash";

    std::int64_t format = kFormat;
    std::map<std::string, CatalogKey> keys;
    std::map<std::string, CatalogFile> files;

    // What makes the document unusable: an unknown format or type, a key naming a missing file, a
    // negative size, a malformed hash. Empty when it is sound.
    std::vector<std::string> Problems() const;
    // The files of a key, in its order; empty for an unknown key.
    std::vector<const CatalogFile*> FilesOf(const std::string& key) const;
    // "templates/Shop/Board.json" -> "Shop/Board"; empty for a path that is no template file.
    static std::string TemplateNameOf(const std::string& path);

    template <typename V>
    void Visit(V& v) {
        v("format", format);
        v("keys", keys);
        v("files", files);
    }
};

} // namespace engine
