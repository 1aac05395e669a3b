/*
 * Builds detached GameObject trees from parsed JSON in two passes. BuildNode walks a node and its
 * children, creates the objects, sets their own keys and adds components, but only queues the
 * "fields" values in m_pending. ApplyFields writes those once the whole tree exists, so a
 * reference can name an object that comes later in the file. Problems collect in m_errors while
 * the walk goes on, so one load can report several. They stay there for the loader's lifetime and
 * make LoadObject and LoadRoots give up what they built, so use a fresh loader for each file.
 */
#include "engine/core/ObjectLoader.h"

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/PathRoot.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace engine {

namespace {
// A key outside this list is reported and so fails the load; a new object key has to be added here
// as well as read below.
constexpr std::array<std::string_view, 8> kObjectKeys = {"name", "tag", "layer", "active", "transform",
                                                         "components", "children", "template"};
constexpr std::array<std::string_view, 3> kComponentKeys = {"type", "enabled", "fields"};

template <std::size_t N>
bool Known(const std::array<std::string_view, N>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
} // namespace

ObjectLoader::ObjectLoader(std::string file, TemplateLibrary& templates) : m_file(std::move(file)), m_templates(templates) {}

void ObjectLoader::Error(const std::string& objectPath, const std::string& component, const std::string& field,
                         std::string message) {
    // An empty path, component or field means that the problem is not tied to one.
    m_errors.push_back({m_file, objectPath, component, field, std::move(message)});
}

std::unique_ptr<GameObject> ObjectLoader::LoadObject(const nlohmann::json& node) {
    // The root counts as level 1, so with a limit of 100 a node at level 100 still loads and one
    // at level 101 is an error.
    auto root = BuildNode(node, "", 1);
    if (root) ApplyFields(PathRoot::OfObject(root.get()));
    if (!m_errors.empty()) return nullptr;
    return root;
}

std::vector<std::unique_ptr<GameObject>> ObjectLoader::LoadRoots(const nlohmann::json& scene) {
    std::vector<std::unique_ptr<GameObject>> roots;
    if (!scene.is_object()) {
        Error("", "", "", "a scene file must be an object with \"roots\"");
        return roots;
    }
    // An unknown key does not end the load here, so problems further down are reported in the same
    // run.
    for (auto it = scene.begin(); it != scene.end(); ++it)
        if (it.key() != "roots") Error("", "", it.key(), "unknown key");
    auto list = scene.find("roots");
    if (list == scene.end() || !list->is_array()) {
        Error("", "", "roots", "expected a list of object nodes");
        return {};
    }
    // Non-owning pointers for PathRoot. They stay valid when `roots` grows, because only the
    // unique_ptrs move, not the objects.
    std::vector<GameObject*> raw;
    for (const auto& node : *list) {
        if (auto root = BuildNode(node, "", 1)) {
            raw.push_back(root.get());
            roots.push_back(std::move(root));
        }
    }
    // Runs after the last root is built, so a component under the first root can refer to an
    // object under the last.
    ApplyFields(PathRoot::OfRoots(raw));
    if (!m_errors.empty()) roots.clear();
    return roots;
}

// Creates the bare object, plain or copied from a template, and sets `path` to its place in the
// tree for later messages. Parent "Panel" and name "Orb" give "Panel/Orb"; a root has no leading
// slash. Null means the template could not be used, and the error is already recorded.
std::unique_ptr<GameObject> ObjectLoader::MakeObject(const nlohmann::json& node, const std::string& parentPath,
                                                     std::string& path) {
    auto join = [&](const std::string& name) { return parentPath.empty() ? name : parentPath + "/" + name; };
    std::string name = "GameObject";
    bool named = false;
    if (auto it = node.find("name"); it != node.end()) {
        if (it->is_string()) {
            name = it->get<std::string>();
            named = true;
        } else {
            // The node has no path yet, so its parent's is reported. Building goes on under the
            // default name to find further problems.
            Error(parentPath, "", "name", std::string("expected a string, got ") + it->type_name());
        }
    }
    auto templateIt = node.find("template");
    if (templateIt == node.end()) {
        path = join(name);
        return GameObject::CreateDetached(name);
    }
    if (!templateIt->is_string()) {
        path = join(name);
        Error(path, "", "template", std::string("expected a template name, got ") + templateIt->type_name());
        return nullptr;
    }
    const std::string templateName = templateIt->get<std::string>();
    std::vector<LoadError> nested;
    auto object = m_templates.CreateDetached(templateName, &nested);
    if (!object) {
        path = join(named ? name : templateName);
        // The template's own errors go in ahead of the one for this node, so the cause reads
        // before its consequence.
        m_errors.insert(m_errors.end(), nested.begin(), nested.end());
        Error(path, "", "template", "template '" + templateName + "' could not be loaded");
        return nullptr;
    }
    // An instance without a name of its own keeps its template's root name.
    if (named) object->SetName(name);
    // Taken from the object after any renaming, because an unnamed instance gets its name from the
    // template.
    path = join(object->Name());
    return object;
}

// Builds one node and, by recursion, its subtree. Null is returned before any component of the
// node is queued, so the component pointers in m_pending belong to objects that made it into the
// tree.
std::unique_ptr<GameObject> ObjectLoader::BuildNode(const nlohmann::json& node, const std::string& parentPath, int depth) {
    // Checked before anything is created, which also bounds the recursion.
    if (depth > MaxObjectDepth) {
        Error(parentPath, "", "children", "objects nest deeper than " + std::to_string(MaxObjectDepth) + " levels");
        return nullptr;
    }
    if (!node.is_object()) {
        Error(parentPath, "", "", std::string("an object node must be a JSON object, not ") + node.type_name());
        return nullptr;
    }
    std::string path;
    auto object = MakeObject(node, parentPath, path);
    if (!object) return nullptr;
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!Known(kObjectKeys, it.key())) Error(path, "", it.key(), "unknown key");
    ReadObjectKeys(*object, node, path);
    if (auto it = node.find("components"); it != node.end()) AddComponents(*object, *it, path, node.contains("template"));
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) {
            Error(path, "", "children", std::string("expected a list of object nodes, got ") + it->type_name());
        } else {
            // A child that fails is left out while its siblings are still built and checked. On a
            // template instance these children join those the template brought along.
            for (const auto& childNode : *it)
                if (auto child = BuildNode(childNode, path, depth + 1)) object->AdoptChild(std::move(child));
        }
    }
    return object;
}

// A missing key leaves the object's current value alone, which is how a template copy keeps the
// template's tag, layer, active flag and transform.
void ObjectLoader::ReadObjectKeys(GameObject& object, const nlohmann::json& node, const std::string& path) {
    if (auto it = node.find("tag"); it != node.end()) {
        if (it->is_string()) object.SetTag(it->get<std::string>());
        else Error(path, "", "tag", std::string("expected a string, got ") + it->type_name());
    }
    if (auto it = node.find("layer"); it != node.end()) {
        // The type is tested before the range, so 31 passes, while 32, -1 and 3.0 (stored as a
        // float) are errors.
        if (it->is_number_integer() && *it >= 0 && *it <= 31) object.SetLayer(it->get<int>());
        else Error(path, "", "layer", "expected a whole number from 0 to 31, got " + it->dump());
    }
    if (auto it = node.find("active"); it != node.end()) {
        if (it->is_boolean()) object.SetActive(it->get<bool>());
        else Error(path, "", "active", std::string("expected true or false, got ") + it->type_name());
    }
    if (auto it = node.find("transform"); it != node.end()) {
        // Read at once and without a resolver, unlike component fields, which wait for the
        // finished tree.
        JsonFieldReader reader(*it, nullptr);
        for (auto& problem : reader.ReadInto(*object.GetTransform())) Error(path, "Transform", problem.field, problem.message);
    }
}

void ObjectLoader::AddComponents(GameObject& object, const nlohmann::json& list, const std::string& path, bool fromTemplate) {
    if (!list.is_array()) {
        Error(path, "", "components", std::string("expected a list, got ") + list.type_name());
        return;
    }
    const ComponentRegistry& registry = ComponentRegistry::Instance();
    // Components that an earlier entry of this list has already claimed. If the template has one
    // "Pulse" and the node lists two, the first entry changes the template's and the second adds
    // another.
    std::set<Component*> overridden;
    for (const auto& entry : list) {
        // find is called on objects only; the test below then rejects entries that are not
        // objects, lack a type or have one that is not a string.
        auto typeIt = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || typeIt == entry.end() || !typeIt->is_string()) {
            Error(path, "", "components", "each component needs a \"type\" name: " + entry.dump());
            continue;
        }
        const std::string type = typeIt->get<std::string>();
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!Known(kComponentKeys, it.key())) Error(path, type, it.key(), "unknown key");
        Component* component = nullptr;
        if (fromTemplate) {
            // Entries on a template instance change the template's own component of that type first.
            for (const auto& existing : object.Components()) {
                if (!overridden.count(existing.get()) && registry.NameOf(*existing) == type) {
                    component = existing.get();
                    break;
                }
            }
        }
        if (!component) {
            auto made = registry.Create(type);
            if (!made) {
                Error(path, type, "", "unknown component type '" + type + "'");
                continue;
            }
            component = object.AddComponent(std::move(made));
        }
        // Added components are recorded too, or a second entry of the same type would match the
        // one just added instead of adding its own.
        overridden.insert(component);
        if (auto it = entry.find("enabled"); it != entry.end()) {
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (!behaviour) Error(path, type, "enabled", "this component type has no enabled flag");
            else if (!it->is_boolean()) Error(path, type, "enabled", std::string("expected true or false, got ") + it->type_name());
            else behaviour->SetEnabled(it->get<bool>());
        }
        // Keeps a pointer into the caller's JSON, which must therefore stay unchanged until
        // ApplyFields has run.
        if (auto it = entry.find("fields"); it != entry.end()) m_pending.push_back({component, type, path, &*it});
    }
}

// Turns a path into an object of this file, or a template reference into the template's prototype
// itself, not a copy. On failure it returns null and sets `error`, which the reader's caller can
// report with the field. In a scene "." finds nothing, since PathRoot has no single root object
// there.
GameObject* ObjectLoader::ResolveReference(const PathRoot& root, const nlohmann::json& reference, std::string& error) {
    if (reference.is_string()) {
        const std::string path = reference.get<std::string>();
        if (GameObject* target = root.Resolve(path)) return target;
        error = "no object at path '" + path + "'";
        return nullptr;
    }
    // The size check rejects an object that carries other keys beside "template".
    if (reference.is_object() && reference.size() == 1 && reference.contains("template") && reference["template"].is_string()) {
        const std::string name = reference["template"].get<std::string>();
        std::vector<LoadError> nested;
        if (GameObject* prototype = m_templates.Prototype(name, &nested)) return prototype;
        m_errors.insert(m_errors.end(), nested.begin(), nested.end());
        error = "template '" + name + "' could not be loaded";
        return nullptr;
    }
    error = "a reference is a path, null or {\"template\": name}, not " + reference.dump();
    return nullptr;
}

void ObjectLoader::ApplyFields(const PathRoot& root) {
    auto resolver = [&](const nlohmann::json& reference, std::string& error) { return ResolveReference(root, reference, error); };
    for (const PendingFields& pending : m_pending) {
        JsonFieldReader reader(*pending.fields, resolver);
        for (auto& problem : reader.ReadInto(*pending.component))
            Error(pending.objectPath, pending.type, problem.field, problem.message);
    }
    // The entries point at components and JSON that may be gone after this load, so none may
    // remain for a later one.
    m_pending.clear();
}

} // namespace engine
