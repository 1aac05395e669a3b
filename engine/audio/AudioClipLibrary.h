#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipJob.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The clips of a content folder, by name: a recipe's "name" (or its file name without .json), or a
// WAV file's name without .wav. A clip is made the first time it is asked for: on a worker when
// Prepare or Load asked early, otherwise right away. Rendered recipes go to the disk cache, so a
// later run reads them instead. Short clips stay in memory; long ones (music) only while someone
// holds them, so a scene that names many pieces keeps only those it plays.
class AudioClipLibrary {
public:
    // Clips at least this long are let go once nothing holds them.
    static constexpr double kKeptSeconds = 10;

    explicit AudioClipLibrary(std::filesystem::path folder);
    // The clips of the content folder's audio/, indexed on first use (and again when the folder changes).
    static AudioClipLibrary& Content();

    // Null, with the reason logged, when there is no such clip or its file is broken. A clip being
    // made on a worker is waited for.
    std::shared_ptr<const AudioClip> Get(const std::string& name);
    // Starts making the clip on a worker; the job holds it once done (Get finds it too). Null when
    // there is no such clip.
    std::shared_ptr<ClipJob> Load(const std::string& name);
    // Starts making the clip ready in the disk cache only, so that a later Load is quick without
    // the sound sitting in memory meanwhile (with the cache off, the job holds the clip instead).
    std::shared_ptr<ClipJob> Warm(const std::string& name);
    // The clip, when it is in memory now.
    std::shared_ptr<const AudioClip> Resident(const std::string& name);
    bool Has(const std::string& name) const;
    std::vector<std::string> Names() const;

    // Makes the clip of one recipe or WAV file; throws std::runtime_error naming the file and the field at fault.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
    static nlohmann::json ReadRecipeFile(const std::filesystem::path& file);

private:
    // Jobs are held by whoever asked for them, so a clip nobody wants any more goes with its job.
    struct Entry {
        std::shared_ptr<const AudioClip> kept;  // short clips
        std::weak_ptr<const AudioClip> clip;
        std::weak_ptr<ClipJob> job;
        std::weak_ptr<ClipJob> warming;
        bool failed = false;
    };
    std::shared_ptr<const AudioClip> ResidentLocked(Entry& entry);
    void AdoptLocked(Entry& entry, const ClipJob& job);

    std::map<std::string, std::filesystem::path> m_files;
    std::map<std::string, Entry> m_entries;
    mutable std::mutex m_mutex;
};

} // namespace engine
