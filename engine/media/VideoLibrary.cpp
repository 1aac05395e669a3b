/*
 * Finds films by name or by address and loads them on first use. The constructor only indexes the
 * folder's JSON files and reads the optional address table; parsing waits for Find, which
 * remembers successes and failures alike. Resolve turns an address into a name through NameFor and
 * hands it to Find. Failures reach the caller as a null film with an error text, while trouble
 * with the folder or the address table is logged.
 */
#include "engine/media/VideoLibrary.h"

#include "engine/core/ContentFolder.h"
#include "engine/core/ContentJson.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace engine {

namespace {

constexpr const char* kAddressFile = "addresses.json";

// Callers name the file.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    nlohmann::json json;
    std::vector<LoadError> errors;
    // Turns the reader's first error into an exception, which the callers catch and report
    // together with the path.
    if (!ContentJson::ReadFile(file, json, errors)) throw std::runtime_error(errors.front().message);
    return json;
}

} // namespace

VideoLibrary::VideoLibrary(std::filesystem::path folder) : m_folder(std::move(folder)) {
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty loop and a log
    // line instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        const auto& path = entry.path();
        if (path.extension() != ".json" || path.filename() == kAddressFile) continue;
        // The file name without its extension is the film's name: intro.json is found as "intro".
        m_files.emplace(path.stem().string(), path);
    }
    if (error) Log::Error("video: cannot read the film folder {}: {}", m_folder.string(), error.message());

    const auto addressFile = m_folder / kAddressFile;
    if (!std::filesystem::exists(addressFile)) return;
    try {
        const nlohmann::json document = ReadJson(addressFile);
        const nlohmann::json& addresses = document.at("addresses");
        for (auto it = addresses.begin(); it != addresses.end(); ++it) {
            // The throw ends the reading of the table, but addresses already added stay in use.
            if (!it->is_string()) throw std::runtime_error("address '" + it.key() + "' must map to a film name");
            m_addresses.emplace(it.key(), it->get<std::string>());
        }
    } catch (const std::exception& e) {
        Log::Error("video: {}: {}", addressFile.string(), e.what());
    }
}

VideoLibrary& VideoLibrary::Content() {
    static std::unique_ptr<VideoLibrary> library;
    const auto folder = ContentFolder::Path() / "video";
    // A changed content folder replaces the library, so a reference from an earlier call must not
    // be kept; films already handed out live on through their shared pointers.
    if (!library || library->Folder() != folder) library = std::make_unique<VideoLibrary>(folder);
    return *library;
}

AudioClipLibrary& VideoLibrary::Music() {
    // Created on first request, so a library whose music is not used never builds the clip
    // library.
    if (!m_music) m_music = std::make_unique<AudioClipLibrary>(m_folder / "music");
    return *m_music;
}

std::shared_ptr<const VideoSequence> VideoLibrary::Find(const std::string& name, std::string& error) {
    if (auto loaded = m_loaded.find(name); loaded != m_loaded.end()) return loaded->second;
    // A film that failed once is not read again by this library; the caller gets the stored error,
    // even if the file has changed since.
    if (auto failed = m_failed.find(name); failed != m_failed.end()) {
        error = failed->second;
        return nullptr;
    }
    auto file = m_files.find(name);
    if (file == m_files.end()) {
        error = "there is no film named '" + name + "'";
        return nullptr;
    }
    try {
        auto film = Load(name, file->second);
        m_loaded.emplace(name, film);
        return film;
    } catch (const std::exception& e) {
        error = file->second.string() + ": " + e.what();
        m_failed.emplace(name, error);
        return nullptr;
    }
}

std::shared_ptr<const VideoSequence> VideoLibrary::Load(const std::string& name, const std::filesystem::path& file) {
    const nlohmann::json document = ReadJson(file);
    if (document.is_object() && document.contains("art")) {
        std::string error;
        // The art goes in before the parse, because the parse is given the sprite library's
        // palette.
        if (!SpriteLibrary::Instance().LoadDocument(document.at("art"), file.string(), error))
            throw std::runtime_error("art: " + error);
    }
    return std::make_shared<const VideoSequence>(VideoSequence::Parse(name, document, SpriteLibrary::Instance().Palette()));
}

// Tries the most exact match first: the whole address in the table, then its last part in the
// table, then a film file with that name. A table entry therefore wins over a file of the same
// name.
std::optional<std::string> VideoLibrary::NameFor(std::string_view address) const {
    if (auto whole = m_addresses.find(std::string(address)); whole != m_addresses.end()) return whole->second;
    const std::string last = LastPathPart(address);
    if (last.empty()) return std::nullopt;
    if (auto mapped = m_addresses.find(last); mapped != m_addresses.end()) return mapped->second;
    if (m_files.count(last)) return last;
    return std::nullopt;
}

std::shared_ptr<const VideoSequence> VideoLibrary::Resolve(std::string_view address, std::string& error) {
    if (address.empty()) {
        error = "no film address was given";
        return nullptr;
    }
    // The table may name a film that has no file; Find then reports it.
    auto name = NameFor(address);
    if (!name) {
        error = "no film is known for the address '" + std::string(address) + "'";
        return nullptr;
    }
    return Find(*name, error);
}

std::vector<std::string> VideoLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, path] : m_files) names.push_back(name);
    return names;
}

// Reduces an address to a bare name: "films/intro.mp4?v=2" loses its query, then its folder and
// extension, and becomes "intro".
std::string VideoLibrary::LastPathPart(std::string_view address) {
    address = address.substr(0, address.find_first_of("?#"));
    while (!address.empty() && address.back() == '/') address.remove_suffix(1);
    // Past "scheme://" a first part is a host, not a path.
    if (auto scheme = address.find("://"); scheme != std::string_view::npos) {
        // Starting three characters on skips the scheme's own slashes. An address with only a host
        // gives an empty name.
        auto pathStart = address.find('/', scheme + 3);
        if (pathStart == std::string_view::npos) return {};
        address = address.substr(pathStart);
    }
    // Without a slash the search returns npos, and adding one wraps to 0, so the whole text is
    // kept.
    std::string_view last = address.substr(address.find_last_of('/') + 1);
    // Only the last extension goes, and a name that merely starts with a dot stays whole.
    if (auto dot = last.rfind('.'); dot != std::string_view::npos && dot > 0) last = last.substr(0, dot);
    return std::string(last);
}

} // namespace engine
