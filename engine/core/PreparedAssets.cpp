/*
 * Collects background jobs from registered preparers and reports their progress as one. Start
 * passes the needs to each preparer, which adds its jobs to the result through Add.
 */
#include "engine/core/PreparedAssets.h"

#include <algorithm>
#include <map>

namespace engine {

namespace {
std::map<std::string, PreparedAssets::Preparer>& Preparers() {
    // Created on first use, so a module can register during static initialisation, whatever the
    // order of the source files.
    static std::map<std::string, PreparedAssets::Preparer> preparers;
    return preparers;
}
} // namespace

// Registering a kind again replaces its earlier preparer.
void PreparedAssets::AddPreparer(const std::string& kind, Preparer preparer) { Preparers()[kind] = std::move(preparer); }

PreparedAssets PreparedAssets::Start(const AssetNeeds& needs) {
    PreparedAssets prepared;
    if (needs.Empty()) return prepared;
    for (const auto& [kind, preparer] : Preparers()) preparer(needs, prepared);
    return prepared;
}

void PreparedAssets::Add(std::shared_ptr<BackgroundJob> job) {
    if (job) m_jobs.push_back(std::move(job));
}

std::size_t PreparedAssets::DoneCount() const {
    return static_cast<std::size_t>(std::count_if(m_jobs.begin(), m_jobs.end(), [](const auto& job) { return job->IsDone(); }));
}

float PreparedAssets::Progress() const {
    return m_jobs.empty() ? 1.f : static_cast<float>(DoneCount()) / static_cast<float>(m_jobs.size());
}

void PreparedAssets::FinishAll() {
    // Those no worker has begun run here, from the back while the workers take from the front.
    for (auto job = m_jobs.rbegin(); job != m_jobs.rend(); ++job) (*job)->Finish();
}

void PreparedAssets::Merge(PreparedAssets&& other) {
    for (auto& job : other.m_jobs) m_jobs.push_back(std::move(job));
    // The moved-from pointers are null, and DoneCount would dereference them if they stayed.
    other.m_jobs.clear();
}

} // namespace engine
