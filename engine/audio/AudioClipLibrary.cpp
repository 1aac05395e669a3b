#include "engine/audio/AudioClipLibrary.h"

#include "engine/audio/ClipRecipe.h"
#include "engine/audio/ClipSynthesizer.h"
#include "engine/audio/WavLoader.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/ContentJson.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
nlohmann::json ReadJson(const std::filesystem::path& file) {
    nlohmann::json json;
    std::vector<LoadError> errors;
    if (!ContentJson::ReadFile(file, json, errors)) throw std::runtime_error(JoinErrors(errors));
    return json;
}
} // namespace

AudioClipLibrary::AudioClipLibrary(std::filesystem::path folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) files.push_back(entry.path());
    if (error) Log::Error("audio: cannot read the clip folder {}: {}", folder.string(), error.message());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::string name = path.stem().string();
        if (path.extension() == ".json") {
            try {
                name = ReadJson(path).value("name", name);
            } catch (const std::exception& e) {
                Log::Error("audio: {}", e.what());
            }
        } else if (path.extension() != ".wav") {
            continue;
        }
        if (auto [it, added] = m_files.emplace(name, path); !added)
            Log::Error("audio: {} and {} both make the clip '{}'; using the first", it->second.string(), path.string(), name);
    }
}

AudioClipLibrary& AudioClipLibrary::Content() {
    // Made again when the content folder changes (tests and the content checker switch folders).
    static std::unique_ptr<AudioClipLibrary> library;
    static std::filesystem::path folder;
    if (!library || folder != ContentFolder::Path() / "audio") {
        folder = ContentFolder::Path() / "audio";
        library = std::make_unique<AudioClipLibrary>(folder);
    }
    return *library;
}

std::shared_ptr<AudioClip> AudioClipLibrary::LoadFile(const std::filesystem::path& file) {
    if (file.extension() == ".wav") return WavLoader::Load(file, file.stem().string());
    const nlohmann::json json = ReadJson(file);
    try {
        return ClipSynthesizer::Synthesize(ClipRecipe::FromJson(json, file.stem().string()));
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Get(const std::string& name) {
    std::lock_guard lock(m_mutex);
    if (auto cached = m_clips.find(name); cached != m_clips.end()) return cached->second;
    auto file = m_files.find(name);
    if (file == m_files.end()) {
        Log::Warn("audio: no clip named '{}'", name);
        return nullptr;
    }
    std::shared_ptr<const AudioClip> clip;
    try {
        clip = LoadFile(file->second);
    } catch (const std::exception& e) {
        Log::Error("audio: {}", e.what());
    }
    m_clips.emplace(name, clip);
    return clip;
}

std::vector<std::string> AudioClipLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : m_files) names.push_back(name);
    return names;
}

} // namespace engine
