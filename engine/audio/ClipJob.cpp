/*
 * Makes one clip from its file, or only its disk cache entry. Work reads WAV files directly; a
 * recipe is turned into a cache key, looked up, and synthesized and stored when that finds
 * nothing. Whatever goes wrong is caught there and ends as an error text with no clip.
 */
#include "engine/audio/ClipJob.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/ClipRecipe.h"
#include "engine/audio/ClipSynthesizer.h"
#include "engine/audio/WavLoader.h"
#include "engine/platform/DiskCache.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace engine {

namespace {
// Head of a cache entry; the raw float samples follow it. The format number is part of the key, so
// raise it when this layout changes, or old entries will be read the new way.
struct Layout {
    std::uint32_t channels;
    std::uint32_t seamlessLoop;
};

// No key means no cache: Work then skips every lookup and store. The file name is not part of the
// key, so files with equal contents share an entry.
std::optional<CacheKey> KeyOf(const nlohmann::json& recipe) {
    if (!DiskCache::Shared().IsOpen()) return std::nullopt;
    // Parsed and written back, the recipe reads the same whatever its spacing.
    return CacheKey::Of("audio " + std::to_string(ClipJob::kAudioFormat) + " " LUMIVALE_VERSION "\n" + recipe.dump());
}
} // namespace

ClipJob::ClipJob(std::string name, std::filesystem::path file, Mode mode)
    : m_name(std::move(name)), m_file(std::move(file)), m_mode(mode) {}

std::shared_ptr<ClipJob> ClipJob::Made(std::shared_ptr<const AudioClip> clip) {
    auto job = std::make_shared<ClipJob>(clip ? clip->Name() : std::string(), std::filesystem::path(), Mode::Load);
    job->m_clip = std::move(clip);
    job->TryRun();
    return job;
}

void ClipJob::Work() {
    // Made has already supplied the clip.
    if (m_clip) return;
    try {
        // Sound files are quick to read; only recipes are worth keeping.
        if (m_file.extension() == ".wav") {
            // Warming a WAV file does nothing, as there is no cache entry to prepare.
            if (m_mode == Mode::Load) m_clip = WavLoader::Load(m_file, m_name);
            return;
        }
        const nlohmann::json json = AudioClipLibrary::ReadRecipeFile(m_file);
        DiskCache& cache = DiskCache::Shared();
        const std::optional<CacheKey> key = KeyOf(json);
        if (key && m_mode == Mode::Warm && cache.Contains(kCacheKind, *key)) return;
        if (key && m_mode == Mode::Load) {
            // An entry that Decode rejects counts as a miss: the clip is synthesized below and
            // stored again under the same key.
            if (auto bytes = cache.Read(kCacheKind, *key)) m_clip = Decode(*bytes, m_name);
            m_fromCache = m_clip != nullptr;
        }
        if (!m_clip) {
            try {
                m_clip = ClipSynthesizer::Synthesize(ClipRecipe::FromJson(json, m_name));
            } catch (const std::exception& e) {
                throw std::runtime_error(m_file.string() + ": " + e.what());
            }
            if (key) Store(*key, *m_clip);
        }
        // Dropped only when there is a key. With the cache closed, this job is the one place the
        // warmed clip can stay.
        if (key && m_mode == Mode::Warm) m_clip.reset();
    } catch (const std::exception& e) {
        m_error = e.what();
        // A throw after synthesis must not leave a clip beside the error.
        m_clip.reset();
    }
}

void ClipJob::Store(const CacheKey& key, const AudioClip& clip) {
    const Layout layout{static_cast<std::uint32_t>(clip.Channels()), clip.SeamlessLoop() ? 1u : 0u};
    const auto& samples = clip.Samples();
    DiskCache::Shared().Write(kCacheKind, key,
                              {std::string_view(reinterpret_cast<const char*>(&layout), sizeof(layout)),
                               std::string_view(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float))});
}

std::shared_ptr<AudioClip> ClipJob::Decode(std::string_view bytes, const std::string& name) {
    Layout layout{};
    if (bytes.size() < sizeof(Layout)) return nullptr;
    std::memcpy(&layout, bytes.data(), sizeof(layout));
    const std::size_t sampleBytes = bytes.size() - sizeof(Layout);
    // Samples must fill whole frames: in stereo a frame is 8 bytes, so 16 bytes pass as two frames
    // while 12 are refused.
    if ((layout.channels != 1 && layout.channels != 2) || layout.seamlessLoop > 1 ||
        sampleBytes % (sizeof(float) * layout.channels) != 0)
        return nullptr;
    std::vector<float> samples(sampleBytes / sizeof(float));
    // Copied rather than cast, since the bytes after the head need not be aligned for floats.
    std::memcpy(samples.data(), bytes.data() + sizeof(Layout), sampleBytes);
    return std::make_shared<AudioClip>(name, static_cast<int>(layout.channels), std::move(samples), layout.seamlessLoop == 1);
}

} // namespace engine
