#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace engine {

class Scene;

// Where the content of each scene key comes from. Keys are free text ("Assets/Game/3)Scenes/Home").
// Lookup order: a registered builder, a registered file, content/scenes/index.json
// ({"key": "file.json", ...}), then content/scenes/<key>.json.
class SceneRegistry {
public:
    // Fills the new scene; objects go into the given scene (GameObject::Create(name, &scene)).
    using Builder = std::function<void(Scene&)>;

    // A relative file is taken inside content/scenes.
    void RegisterFile(const std::string& key, std::filesystem::path file);
    void RegisterBuilder(const std::string& key, Builder builder);

    struct Source {
        Builder builder;             // set for built scenes
        std::filesystem::path file;  // set for scene files
        std::string error;           // set when the key names nothing
    };
    Source Find(const std::string& key);

private:
    void ReadIndexOnce();

    std::map<std::string, Builder> m_builders;
    std::map<std::string, std::filesystem::path> m_files;
    bool m_indexRead = false;
};

} // namespace engine
