#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/BackgroundJob.h"
#include "engine/platform/DiskCache.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Makes one clip on a worker (or wherever it is finished): reads it from the disk cache when a run
// before rendered the same recipe, otherwise renders it and stores it there.
class ClipJob : public BackgroundJob {
public:
    // Raise whenever the synthesizer renders any recipe differently, so that cached sound is made again.
    static constexpr int kAudioFormat = 1;
    static constexpr const char* kCacheKind = "audio";

    enum class Mode {
        Load,  // the clip in memory
        Warm,  // only in the disk cache (in memory when the cache is off)
    };

    ClipJob(std::string name, std::filesystem::path file, Mode mode);
    // A job that is done already, holding a clip made before.
    static std::shared_ptr<ClipJob> Made(std::shared_ptr<const AudioClip> clip);

    const std::string& Name() const { return m_name; }
    Mode GetMode() const { return m_mode; }
    // Once done: the clip (null when it could not be made, or when it was only warmed on disk).
    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }
    // Once done: why it could not be made.
    const std::string& Error() const { return m_error; }
    bool CameFromCache() const { return m_fromCache; }

    // Keeps the clip in the cache: its layout, then its samples as they are in memory.
    static void Store(const CacheKey& key, const AudioClip& clip);
    // The clip back from the cached bytes; null when they are not a whole clip.
    static std::shared_ptr<AudioClip> Decode(std::string_view bytes, const std::string& name);

protected:
    void Work() override;

private:
    std::string m_name;
    std::filesystem::path m_file;
    Mode m_mode;
    std::shared_ptr<const AudioClip> m_clip;
    std::string m_error;
    bool m_fromCache = false;
};

} // namespace engine
