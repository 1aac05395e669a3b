/*
 * Maps clip names to the files of one folder and makes the clips on request, sharing one clip or
 * job among callers. The constructor fills m_files; m_entries gains an entry when a known name is
 * first requested, with weak references to its clip and jobs. Get waits for the clip, Load and
 * Warm hand a job to the worker pool, and Resident only looks. Methods ending in Locked expect
 * m_mutex to be held, while waiting for a job happens with it released.
 */
#include "engine/audio/AudioClipLibrary.h"

#include "engine/audio/ClipRecipe.h"
#include "engine/audio/ClipSynthesizer.h"
#include "engine/audio/WavLoader.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/ContentJson.h"
#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"
#include "engine/platform/DiskCache.h"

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
    // Directory order is unspecified; sorting makes the same file win a name clash each time.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::string name = path.stem().string();
        if (path.extension() == ".json") {
            try {
                name = ReadJson(path).value("name", name);
            } catch (const std::exception& e) {
                // The recipe stays listed under its file stem, so the name is known even though
                // its file did not read.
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
    // Replacing the library destroys the old one, so a reference taken before a folder change must
    // not be used after it.
    if (!library || folder != ContentFolder::Path() / "audio") {
        folder = ContentFolder::Path() / "audio";
        library = std::make_unique<AudioClipLibrary>(folder);
    }
    return *library;
}

nlohmann::json AudioClipLibrary::ReadRecipeFile(const std::filesystem::path& file) { return ReadJson(file); }

std::shared_ptr<AudioClip> AudioClipLibrary::LoadFile(const std::filesystem::path& file) {
    if (file.extension() == ".wav") return WavLoader::Load(file, file.stem().string());
    const nlohmann::json json = ReadJson(file);
    try {
        return ClipSynthesizer::Synthesize(ClipRecipe::FromJson(json, file.stem().string()));
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

// Get and ResidentLocked may both bring the same finished job here; repeating is harmless, and the
// failed flag keeps its error from being logged twice.
void AudioClipLibrary::AdoptLocked(Entry& entry, const ClipJob& job) {
    if (const auto& clip = job.Clip()) {
        entry.clip = clip;
        // Clips shorter than kKeptSeconds get a strong reference and stay in memory; longer ones
        // last only while somebody uses them.
        if (clip->Length() < kKeptSeconds) entry.kept = clip;
    } else if (!job.Error().empty() && !entry.failed) {
        Log::Error("audio: {}", job.Error());
        entry.failed = true;
    }
}

std::shared_ptr<const AudioClip> AudioClipLibrary::ResidentLocked(Entry& entry) {
    if (entry.kept) return entry.kept;
    if (auto clip = entry.clip.lock()) return clip;
    // The job is held weakly too: if it is released before its result is adopted here, the clip
    // needs a new job.
    if (auto job = entry.job.lock(); job && job->IsDone()) {
        AdoptLocked(entry, *job);
        return job->Clip();
    }
    return nullptr;
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Get(const std::string& name) {
    std::shared_ptr<ClipJob> job;
    // After waiting for a warming job everything is looked up afresh, since the entry may have
    // changed while the mutex was free.
    for (;;) {
        std::shared_ptr<ClipJob> warming;
        {
            std::lock_guard lock(m_mutex);
            auto file = m_files.find(name);
            if (file == m_files.end()) {
                Log::Warn("audio: no clip named '{}'", name);
                return nullptr;
            }
            Entry& entry = m_entries[name];
            if (auto clip = ResidentLocked(entry)) return clip;
            if (entry.failed) return nullptr;
            warming = entry.warming.lock();
            if (!warming || warming->IsDone()) {
                // Joins a load that is already under way. A job made here is not submitted to the
                // pool; the Finish() after the loop sees it through, and storing it in the entry
                // lets other callers share it.
                job = entry.job.lock();
                if (!job) {
                    job = std::make_shared<ClipJob>(name, file->second, ClipJob::Mode::Load);
                    entry.job = job;
                }
                break;
            }
        }
        // Once it is in the cache, reading it is quicker than rendering it a second time.
        warming->Finish();
    }
    // The break has released the mutex, so other clips can be asked for during a long render.
    job->Finish();
    std::lock_guard lock(m_mutex);
    AdoptLocked(m_entries[name], *job);
    return job->Clip();
}

std::shared_ptr<ClipJob> AudioClipLibrary::Load(const std::string& name) {
    std::lock_guard lock(m_mutex);
    auto file = m_files.find(name);
    if (file == m_files.end()) return nullptr;
    Entry& entry = m_entries[name];
    // A clip already in memory is handed back as a job too, so callers treat both cases alike;
    // null means an unknown name or an earlier failure.
    if (auto clip = ResidentLocked(entry)) return ClipJob::Made(clip);
    if (entry.failed) return nullptr;
    if (auto job = entry.job.lock()) return job;
    auto job = std::make_shared<ClipJob>(name, file->second, ClipJob::Mode::Load);
    entry.job = job;
    WorkerPool::Shared().Submit(job);
    return job;
}

std::shared_ptr<ClipJob> AudioClipLibrary::Warm(const std::string& name) {
    std::lock_guard lock(m_mutex);
    auto file = m_files.find(name);
    if (file == m_files.end()) return nullptr;
    Entry& entry = m_entries[name];
    if (entry.failed || ResidentLocked(entry)) return nullptr;
    const bool cacheOpen = DiskCache::Shared().IsOpen();
    // With the disk cache open, even a finished warming job is returned, as its work need not be
    // repeated; with it closed, only one still running is of use.
    if (auto job = entry.warming.lock(); job && (cacheOpen || !job->IsDone())) return job;
    if (auto job = entry.job.lock()) return job;
    // Without a disk cache there is nowhere to keep it but memory.
    const auto mode = cacheOpen ? ClipJob::Mode::Warm : ClipJob::Mode::Load;
    // The mode also picks the slot: ResidentLocked takes clips from entry.job alone, so a job that
    // only warms the disk cache must go to entry.warming.
    auto job = std::make_shared<ClipJob>(name, file->second, mode);
    (mode == ClipJob::Mode::Warm ? entry.warming : entry.job) = job;
    WorkerPool::Shared().Submit(job);
    return job;
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Resident(const std::string& name) {
    std::lock_guard lock(m_mutex);
    // find() rather than operator[], so that merely asking adds no entry.
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : ResidentLocked(it->second);
}

bool AudioClipLibrary::Has(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    return m_files.count(name) > 0;
}

std::vector<std::string> AudioClipLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : m_files) names.push_back(name);
    return names;
}

} // namespace engine
