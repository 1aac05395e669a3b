#pragma once

#include "engine/assets/CatalogDocument.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Builds the served catalogue from a content folder. What is in it comes from catalog/keys.json:
//
//   {"keys": {"Assets/Game/3)Scenes/Home": {"scene": "Home.json"},      // content/scenes/Home.json
//             "shopBoard": {"template": "Shop/ShopBoard"},              // content/templates/Shop/ShopBoard.json
//             "Terms": {"file": "pages/terms.html"}},                  // any file of the content folder
//    "folders": [{"prefix": "Novel/Scripts/", "folder": "novel", "extension": ".txt"}]}
//                // every content/novel/*.txt is a file key: "Novel/Scripts/" + its name without extension
//
// A scene or template key needs the templates it names ("template": "Name", at any depth), and theirs.
// The output folder gets catalog.json, catalog.hash (the catalogue's SHA-256) and files/<content path>;
// file locations are "baseUrl/files/<content path>". Files that did not change are not written again;
// the catalogue is written after the new files and before files no key needs any more are removed, so
// a client reading during a rebuild finds the files of the catalogue it has.
class CatalogBuilder {
public:
    struct Result {
        CatalogDocument document;
        std::vector<std::string> errors;  // "<file>: <problem>"; nothing is written when there are any
        int filesWritten = 0;
        bool Ok() const { return errors.empty(); }
    };

    static constexpr const char* kKeysFile = "catalog/keys.json";

    // Reads the content and describes the catalogue, writing nothing.
    static Result Describe(const std::filesystem::path& contentFolder);
    // Describes it and writes it into outFolder.
    static Result Build(const std::filesystem::path& contentFolder, const std::filesystem::path& outFolder);
};

} // namespace engine
