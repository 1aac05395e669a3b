#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The kinds of names content gives in plain text fields: a field that names a sprite, a clip, a
// template, a scene or a film says so (FieldVisitor::Field(name, value, catalogue)). The game looks
// such a name up when it uses it; the content checker registers a check for each catalogue, so that
// loading a file reports every name that is not there. Later catalogues (story scripts, screens)
// are just new names with their own checks.
class Catalogue {
public:
    static constexpr std::string_view Sprite = "sprite";
    static constexpr std::string_view Clip = "clip";
    static constexpr std::string_view Template = "template";
    static constexpr std::string_view Scene = "scene";
    static constexpr std::string_view Film = "film";

    // Empty when the name is known, else what is wrong ("no sprite named 'ui/pane'").
    using Check = std::function<std::string(const std::string& name)>;
    static void SetCheck(std::string_view catalogue, Check check);
    static void ClearChecks();
    // Empty when the name is known, or when nobody checks that catalogue.
    static std::string Verify(std::string_view catalogue, const std::string& name);
};

} // namespace engine
