#pragma once

// Content files: scenes (content/scenes/*.json) and templates (content/templates/<Name>.json).
//
// A template file is one object node; a scene file is {"roots": [object nodes]}. An object node:
//   {
//     "name": "Orb",                     // default "GameObject" (or the template's name)
//     "tag": "Pickup", "layer": 3, "active": true,
//     "transform": {"position": [x, y, z], "rotation": degrees, "scale": [x, y, z]},
//     "components": [
//       {"type": "Pulse", "enabled": true, "fields": {"speed": 2, "target": "Glow", "others": ["A", "B/C"]}}
//     ],
//     "children": [ object nodes ],
//     "template": "Demo/Orb"             // optional: this node is a copy of that template; its name, tag,
//   }                                    // layer, active flag and transform override the template's, its
//                                        // components set fields of the template's component of the same
//                                        // type (or are added), its children are added.
// Component types are the names given to ComponentRegistry. Field values are plain JSON (vectors are
// [x, y(, z)], colours [r, g, b(, a)] or "#rrggbb(aa)"). A reference field holds a path relative to the
// file's root (see PathRoot: "." is a template's root, "Panel/Button" a descendant; in a scene the first
// name is a root's), null, or {"template": "Name"} for a template itself (to instantiate later).
//
// Every problem is reported with the file, the object path and the field; a file with any problem
// gives no objects at all, so that half-built content never runs. Objects nest at most
// MaxObjectDepth deep (read files with ContentJson, which bounds the JSON itself).

#include "engine/core/LoadError.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
class PathRoot;
class TemplateLibrary;

// Builds detached trees from content JSON; nothing is active or awoken until the caller attaches them.
class ObjectLoader {
public:
    static constexpr int MaxObjectDepth = 100;

    // `file` names the source in error messages.
    ObjectLoader(std::string file, TemplateLibrary& templates);

    // A template file's single object node. Null when anything is wrong.
    std::unique_ptr<GameObject> LoadObject(const nlohmann::json& node);
    // A scene file. Empty when anything is wrong (and also for a scene without roots: check Errors()).
    std::vector<std::unique_ptr<GameObject>> LoadRoots(const nlohmann::json& scene);
    const std::vector<LoadError>& Errors() const { return m_errors; }

private:
    struct PendingFields {
        Component* component;
        std::string type;
        std::string objectPath;
        const nlohmann::json* fields;
    };

    std::unique_ptr<GameObject> BuildNode(const nlohmann::json& node, const std::string& parentPath, int depth);
    std::unique_ptr<GameObject> MakeObject(const nlohmann::json& node, const std::string& parentPath, std::string& path);
    void ReadObjectKeys(GameObject& object, const nlohmann::json& node, const std::string& path);
    void AddComponents(GameObject& object, const nlohmann::json& list, const std::string& path, bool fromTemplate);
    void ApplyFields(const PathRoot& root);
    GameObject* ResolveReference(const PathRoot& root, const nlohmann::json& reference, std::string& error);
    void Error(const std::string& objectPath, const std::string& component, const std::string& field, std::string message);

    std::string m_file;
    TemplateLibrary& m_templates;
    std::vector<PendingFields> m_pending;
    std::vector<LoadError> m_errors;
};

} // namespace engine
