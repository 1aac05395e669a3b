#pragma once

#include "engine/core/AssetNeeds.h"
#include "engine/core/BackgroundJob.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The jobs making what some content needs: done when all of them are. Holding it keeps what the
// jobs made (the sounds a scene keeps in memory while it is loaded).
class PreparedAssets {
public:
    // Starts jobs for the needs that one kind of asset knows (pictures, sounds); each module that
    // makes assets adds one.
    using Preparer = std::function<void(const AssetNeeds& needs, PreparedAssets& out)>;
    static void AddPreparer(const std::string& kind, Preparer preparer);

    // Hands every need to the preparers; what is ready already adds no job.
    static PreparedAssets Start(const AssetNeeds& needs);

    // A null job (nothing to wait for) is left out.
    void Add(std::shared_ptr<BackgroundJob> job);
    std::size_t Count() const { return m_jobs.size(); }
    std::size_t DoneCount() const;
    bool IsDone() const { return DoneCount() == m_jobs.size(); }
    // 0..1; 1 with no jobs.
    float Progress() const;
    // Finishes every job on this thread alongside the workers.
    void FinishAll();
    // Takes the other's jobs too.
    void Merge(PreparedAssets&& other);

private:
    std::vector<std::shared_ptr<BackgroundJob>> m_jobs;
};

} // namespace engine
