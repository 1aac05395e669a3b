#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// What the object paths of a content file are relative to: a template's root object, or the list of
// root objects of a scene file. "." names the root object itself; "A/B" names child B of child A
// (in a scene file, child B of the root named A).
class PathRoot {
public:
    static PathRoot OfObject(GameObject* root);
    static PathRoot OfRoots(std::vector<GameObject*> roots);

    // Null when no object has that path. Destroyed objects are skipped; duplicate names take the first.
    GameObject* Resolve(std::string_view path) const;
    // The path of `target` from this root, or nothing when it lies outside.
    std::optional<std::string> PathOf(const GameObject* target) const;

private:
    GameObject* m_object = nullptr;
    std::vector<GameObject*> m_tops;
};

} // namespace engine
