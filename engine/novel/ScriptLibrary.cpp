/*
 * Maps script names to files below a folder and turns them into playlists on demand. Index fills
 * m_files and m_paths, so Load and Has find nothing until it has run, and after SetFolder the old
 * files stay listed until the next Index. Lookups go through Resolve, whose result is the key
 * shared by m_files and m_loaded.
 */
#include "engine/novel/ScriptLibrary.h"

#include "engine/novel/ScriptParser.h"

#include <fstream>
#include <sstream>

namespace engine::novel {

ScriptLibrary::ScriptLibrary(std::filesystem::path folder, const Cast& cast, const CommandRegistry& commands)
    : m_folder(std::move(folder)), m_cast(cast), m_commands(commands) {}

// A folder that is not a directory leaves the library empty, with no entry in m_problems.
void ScriptLibrary::Index() {
    m_files.clear();
    m_paths.clear();
    m_loaded.clear();
    m_problems.clear();
    std::error_code error;
    if (!std::filesystem::is_directory(m_folder, error)) return;
    for (auto it = std::filesystem::recursive_directory_iterator(m_folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file() || it->path().extension() != kExtension) continue;
        std::string name = it->path().stem().string();
        // The first file met keeps the name, and directory order is unspecified. The other one
        // gets no path entry either.
        if (auto existing = m_files.find(name); existing != m_files.end()) {
            m_problems.push_back({it->path().string(), 0, 0,
                                  "another script is named '" + name + "' too: " + existing->second.string()});
            continue;
        }
        m_files[name] = it->path();
        std::filesystem::path relative = std::filesystem::relative(it->path(), m_folder, error);
        m_paths[relative.replace_extension().generic_string()] = name;
    }
}

// "Novel/Scripts/EP01003.novel" loses prefix and extension, and "Scripts/EP01003" then leads to
// "EP01003". An empty result means unknown.
std::string ScriptLibrary::Resolve(const std::string& name) const {
    if (m_files.count(name)) return name;
    std::string path = name;
    if (path.rfind("Novel/", 0) == 0 || path.rfind("novel/", 0) == 0) path = path.substr(6);
    if (path.size() > 6 && path.compare(path.size() - 6, 6, kExtension) == 0) path.resize(path.size() - 6);
    auto it = m_paths.find(path);
    return it == m_paths.end() ? std::string() : it->second;
}

std::vector<std::string> ScriptLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : m_files) names.push_back(name);
    return names;
}

std::shared_ptr<const Playlist> ScriptLibrary::Load(const std::string& name) {
    std::string resolved = Resolve(name);
    if (resolved.empty()) throw ScriptLoadError({{m_folder.string(), 0, 0, "no script named '" + name + "'"}});
    if (auto it = m_loaded.find(resolved); it != m_loaded.end()) {
        // Listeners hear of every successful Load, not just the first parse.
        scriptLoaded.Raise(resolved);
        return it->second;
    }
    const std::filesystem::path& file = m_files.at(resolved);
    std::ifstream in(file, std::ios::binary);
    std::error_code error;
    // The size is checked before the text is read into memory.
    auto size = std::filesystem::file_size(file, error);
    if (!in || error) throw ScriptLoadError({{file.string(), 0, 0, "cannot read the script"}});
    if (size > ScriptParser::kMaxBytes)
        throw ScriptLoadError({{file.string(), 0, 0, "the script is larger than " +
                                                        std::to_string(ScriptParser::kMaxBytes / 1024) + " KiB"}});
    std::ostringstream text;
    text << in.rdbuf();
    // A faulty script throws here, before it is stored, so the next Load parses it again.
    auto playlist = ScriptParser(m_cast, m_commands).Parse(text.str(), resolved, std::filesystem::relative(file, m_folder, error).generic_string());
    m_loaded[resolved] = playlist;
    scriptLoaded.Raise(resolved);
    return playlist;
}

} // namespace engine::novel
