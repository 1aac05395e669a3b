#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Scene;

// Where the content of each scene key comes from. Keys are free text ("Assets/Game/3)Scenes/Home").
// Lookup order: a registered builder, a registered file, content/scenes/index.json, then
// content/scenes/<key>.json. The index lists the game's scenes in build order, so that a scene can
// also be named by its place: [{"key": "Assets/Game/3)Scenes/Home", "file": "Home.json"}, ...].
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

    // The key at that place of the index; none when the index is shorter.
    std::optional<std::string> KeyAt(int buildIndex);
    // The key's place in the index, or -1.
    int IndexOf(const std::string& key);
    int SceneCount();

private:
    void ReadIndexOnce();

    std::map<std::string, Builder> m_builders;
    std::map<std::string, std::filesystem::path> m_files;
    std::vector<std::string> m_order;  // the index's keys in build order
    bool m_indexRead = false;
};

} // namespace engine
