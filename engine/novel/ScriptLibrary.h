#pragma once

#include "engine/core/Event.h"
#include "engine/novel/Cast.h"
#include "engine/novel/Playlist.h"
#include "engine/novel/ScriptError.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::novel {

class CommandRegistry;

// The scripts of a folder (content/novel/**/*.novel) by name, parsed on first use and kept.
class ScriptLibrary {
public:
    static constexpr const char* kExtension = ".novel";

    ScriptLibrary(std::filesystem::path folder, const Cast& cast, const CommandRegistry& commands);

    // Finds the files; two scripts of one name are an error (in Problems()).
    void Index();
    // By file name ("EP01003"), path below the folder ("Scripts/EP01003") or catalogue key
    // ("Novel/Scripts/EP01003"). Throws ScriptLoadError when it is missing or faulty.
    std::shared_ptr<const Playlist> Load(const std::string& name);
    bool Has(const std::string& name) const { return !Resolve(name).empty(); }
    // Every script's name.
    std::vector<std::string> Names() const;
    const std::vector<ScriptError>& Problems() const { return m_problems; }
    const std::filesystem::path& Folder() const { return m_folder; }
    // Takes another folder; Index() reads it.
    void SetFolder(std::filesystem::path folder) { m_folder = std::move(folder); }
    // Drops the parsed scripts (the cast changed).
    void Forget() { m_loaded.clear(); }

    // Raised with the script's name when a script has been loaded.
    Event<const std::string&> scriptLoaded;

private:
    std::string Resolve(const std::string& name) const;

    std::filesystem::path m_folder;
    const Cast& m_cast;
    const CommandRegistry& m_commands;
    std::map<std::string, std::filesystem::path> m_files;  // name → file
    std::map<std::string, std::string> m_paths;            // "Scripts/EP01003" → name
    std::map<std::string, std::shared_ptr<const Playlist>> m_loaded;
    std::vector<ScriptError> m_problems;
};

} // namespace engine::novel
