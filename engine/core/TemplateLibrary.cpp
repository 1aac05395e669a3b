/*
 * Turns a template name into a prototype object and hands out copies of it. Prototype answers from
 * a cache keyed by name and falls back to Load, which picks the file, parses it and builds the
 * object with an ObjectLoader that is given this library, so a nested template can be asked of it
 * in turn. Failed loads are cached beside good ones.
 */
#include "engine/core/TemplateLibrary.h"

#include "engine/core/ContentFolder.h"
#include "engine/core/ContentJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectCopier.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/SceneManager.h"

#include <algorithm>

namespace engine {

TemplateLibrary::TemplateLibrary() = default;
TemplateLibrary::~TemplateLibrary() = default;

TemplateLibrary& TemplateLibrary::Instance() {
    // The two libraries share no entries: what was loaded or registered in the static one is not
    // seen once a SceneManager exists.
    if (SceneManager* scenes = SceneManager::Instance()) return scenes->Templates();
    static TemplateLibrary library;
    return library;
}

TemplateLibrary::Entry TemplateLibrary::Load(const std::string& name) {
    Entry entry;
    auto registered = m_files.find(name);
    auto path = registered != m_files.end() ? std::optional(registered->second)
                                            : ContentFolder::Resolve("templates/" + name + ".json");
    if (!path) {
        entry.errors.push_back({"", "", "", "", "'" + name + "' is not a valid template name"});
        return entry;
    }
    nlohmann::json node;
    if (!ContentJson::ReadFile(*path, node, entry.errors)) return entry;
    // Must precede LoadObject: if a holds b and b holds a, the second ask for a finds it here and
    // stops.
    m_loading.push_back(name);
    ObjectLoader loader(path->string(), *this);
    entry.prototype = loader.LoadObject(node);
    entry.errors = loader.Errors();
    m_loading.pop_back();
    return entry;
}

GameObject* TemplateLibrary::Prototype(std::string_view name, std::vector<LoadError>* errors) {
    auto it = m_entries.find(name);
    if (it == m_entries.end()) {
        if (std::find(m_loading.begin(), m_loading.end(), name) != m_loading.end()) {
            if (errors) *errors = {{"templates/" + std::string(name) + ".json", "", "", "template", "the template contains itself"}};
            return nullptr;
        }
        // With 32 names under way a 33rd is refused. Neither refusal is cached under this name, so
        // it can still load from a shallower place.
        if (m_loading.size() >= MaxNesting) {
            if (errors)
                *errors = {{"templates/" + std::string(name) + ".json", "", "", "template",
                            "templates nest deeper than " + std::to_string(MaxNesting) + " levels"}};
            return nullptr;
        }
        Entry entry = Load(std::string(name));
        it = m_entries.emplace(std::string(name), std::move(entry)).first;
    }
    // Replaces the caller's list, even with an empty one; CreateDetached then appends its copy
    // error.
    if (errors) *errors = it->second.errors;
    return it->second.prototype.get();
}

std::unique_ptr<GameObject> TemplateLibrary::CreateDetached(std::string_view name, std::vector<LoadError>* errors) {
    GameObject* prototype = Prototype(name, errors);
    if (!prototype) return nullptr;
    std::string error;
    auto copy = ObjectCopier::CopyDetached(*prototype, error);
    if (!copy && errors) errors->push_back({"templates/" + std::string(name) + ".json", "", "", "", error});
    return copy;
}

void TemplateLibrary::Clear() { m_entries.clear(); }

void TemplateLibrary::Forget(std::string_view name) {
    if (auto it = m_entries.find(name); it != m_entries.end()) m_entries.erase(it);
}

void TemplateLibrary::RegisterFile(const std::string& name, std::filesystem::path file) {
    if (file.empty()) m_files.erase(name);
    else m_files[name] = std::move(file);
    // Needed in both cases, or the prototype or failure from the former path would still be
    // served.
    Forget(name);
}

} // namespace engine
