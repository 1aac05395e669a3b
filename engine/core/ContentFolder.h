#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The folder with the data the programs load (scenes, templates, art and audio recipes, game data).
class ContentFolder {
public:
    // An empty path goes back to the default.
    static void SetPath(const std::filesystem::path& folder);
    // The chosen folder; else $LUMIVALE_CONTENT_DIR; else the source tree's content/ folder.
    static std::filesystem::path Path();
    // A file inside the content folder. Empty for absolute paths and paths that climb out with "..",
    // so that names from data can never reach files elsewhere.
    static std::optional<std::filesystem::path> Resolve(std::string_view relative);
    // The same inside another folder.
    static std::optional<std::filesystem::path> ResolveIn(const std::filesystem::path& folder, std::string_view relative);
};

} // namespace engine
