#pragma once

#include "engine/core/LoadError.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads the JSON of content files (scenes, templates, screens, recipes, game data, the novel's cast,
// anything authored by hand): whatever is wrong with the text, the result is an error naming the
// file and the line, never an exception. Nesting deeper than MaxDepth is refused before it is
// parsed, so that nothing walking the document later can run out of stack.
class ContentJson {
public:
    static constexpr int MaxDepth = 256;

    // False with an error naming `file` (and the line and column) when the text is not JSON, holds a
    // number out of range, or nests too deep.
    static bool Parse(std::string_view text, const std::string& file, nlohmann::json& out, std::vector<LoadError>& errors);
    static bool ReadFile(const std::filesystem::path& path, nlohmann::json& out, std::vector<LoadError>& errors);

    // What JSON's grammar allows and the game cannot take, with where it is: nesting deeper than
    // `maxDepth` arrays and objects, or a number beyond a double. Empty when there is none.
    static std::string FindUnreadable(std::string_view text, int maxDepth);
};

} // namespace engine
