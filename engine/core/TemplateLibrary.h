#pragma once

#include "engine/core/LoadError.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Templates by name: content/templates/<name>.json (names may hold folders: "Skydrift/Bullet"), or a
// file registered for the name.
// Each is loaded once into a prototype that is never active; instances are copies of it
// (see Instantiate.h). The file format is described in ObjectLoader.h.
class TemplateLibrary {
public:
    // How deep templates may contain templates.
    static constexpr std::size_t MaxNesting = 32;

    // The running engine's library (kept by its SceneManager); without an engine, a process-wide one.
    static TemplateLibrary& Instance();

    // The prototype, loaded on first use. Null when the file is missing or wrong; the errors are kept
    // and given again on every later ask, until Clear().
    GameObject* Prototype(std::string_view name, std::vector<LoadError>* errors = nullptr);
    // A detached copy of the prototype, to change and then attach. Null when it cannot be made.
    std::unique_ptr<GameObject> CreateDetached(std::string_view name, std::vector<LoadError>* errors = nullptr);
    // Forgets every prototype, so that changed files are read again.
    void Clear();
    // Forgets one prototype (its copies live on); the next ask reads its file again.
    void Forget(std::string_view name);
    // Reads the template of that name from `file` instead of content/templates (the asset catalogue
    // delivers templates into its cache). An empty path goes back to the content folder.
    void RegisterFile(const std::string& name, std::filesystem::path file);

    TemplateLibrary();
    ~TemplateLibrary();

private:
    struct Entry {
        std::unique_ptr<GameObject> prototype;
        std::vector<LoadError> errors;
    };
    Entry Load(const std::string& name);

    std::map<std::string, Entry, std::less<>> m_entries;
    std::map<std::string, std::filesystem::path, std::less<>> m_files;
    std::vector<std::string> m_loading;  // names being loaded, to catch templates that contain themselves
};

} // namespace engine
