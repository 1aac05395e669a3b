#pragma once

#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The clips of a content folder, by name: a recipe's "name" (or its file name without .json), or a
// WAV file's name without .wav. A clip is made the first time it is asked for and kept.
class AudioClipLibrary {
public:
    explicit AudioClipLibrary(std::filesystem::path folder);
    // The clips of the content folder's audio/, indexed on first use (and again when the folder changes).
    static AudioClipLibrary& Content();

    // Null, with the reason logged, when there is no such clip or its file is broken.
    std::shared_ptr<const AudioClip> Get(const std::string& name);
    std::vector<std::string> Names() const;

    // Makes the clip of one recipe or WAV file; throws std::runtime_error naming the file and the field at fault.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);

private:
    std::map<std::string, std::filesystem::path> m_files;
    std::map<std::string, std::shared_ptr<const AudioClip>> m_clips;
    mutable std::mutex m_mutex;
};

} // namespace engine
