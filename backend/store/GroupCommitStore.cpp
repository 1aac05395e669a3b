/*
 * Gathers writes from many threads into shared transactions. Submit queues a job under m_mutex,
 * the committing thread moves waiting jobs into CommitJobs, and the outcome goes through a second
 * queue under m_publishMutex to the publishing thread. There the observer, if one is set, hears of
 * a batch before the completions of that batch run. A batch that fails is rolled back and its jobs
 * are tried one by one.
 */
#include "backend/store/GroupCommitStore.h"

#include "backend/store/Utf8.h"

#include <spdlog/spdlog.h>

#include <future>

namespace backend {
namespace {

// A batch stops growing here, so one batch cannot keep the writers of the next waiting for long.
constexpr std::size_t kMaxJobsPerBatch = 512;
constexpr std::size_t kMaxLeavesPerBatch = 50000;

// Counts one for each write on top of its leaves, so writes without leaves still fill a batch: two
// writes with 3 and 0 leaves count 5.
std::size_t LeafCount(const std::vector<TreeChange>& changes) {
    std::size_t count = 0;
    for (const auto& change : changes) {
        for (const auto& leaves : change.leaves) count += leaves.size();
        count += change.writes.size();
    }
    return count;
}

} // namespace

// Both threads must have been joined by now; destroying a joinable std::thread terminates the
// process.
GroupCommitStore::~GroupCommitStore() = default;

void GroupCommitStore::StartCommitting() {
    m_publisher = std::thread([this] { PublishLoop(); });
    m_committer = std::thread([this] { CommitLoop(); });
}

void GroupCommitStore::StopCommitting() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // The committer is joined before the publisher is told to stop, because its last batches still
    // go to the publish queue. In the other order the publisher could leave on an empty queue and
    // their completions would not run.
    if (m_committer.joinable()) m_committer.join();
    {
        std::lock_guard lock(m_publishMutex);
        m_publishStopping = true;
    }
    m_publishWake.notify_all();
    if (m_publisher.joinable()) m_publisher.join();
}

void GroupCommitStore::Submit(Work work, std::vector<TreeChange> changes, Completion done) {
    for (auto& change : changes) {
        // CommitJobs reads leaves[i] for each writes[i], so both lists need the same length.
        if (change.leaves.size() != change.writes.size()) change = TreeChange::Of(change.base, change.isPatch, change.writes);
    }
    Job job{std::move(work), std::move(changes), 0, std::move(done)};
    job.leaves = LeafCount(job.changes);
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void GroupCommitStore::RunWrite(Work work, std::vector<TreeChange> changes) {
    std::promise<void> finished;
    auto result = finished.get_future();
    // The capture by reference holds because get() keeps this frame alive until the completion has
    // run. Calling RunWrite from a job's work, the observer or a completion would wait forever,
    // since those occupy the threads that must finish the job.
    Submit(std::move(work), std::move(changes), [&finished](std::exception_ptr error) {
        if (error) finished.set_exception(error);
        else finished.set_value();
    });
    result.get();
}

void GroupCommitStore::Apply(TreeChange change, Completion done) {
    std::vector<TreeChange> changes;
    changes.push_back(std::move(change));
    Submit({}, std::move(changes), std::move(done));
}

void GroupCommitStore::CommitLoop() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
        if (m_queue.empty()) return;  // stopping, and nothing left to do
        std::vector<Job> jobs;
        std::size_t leaves = 0;
        // The first job is taken whatever its size, or one above the limit would stay queued for
        // good. After that the sum decides: 30000 and 20000 share a batch, and one more leaf waits
        // for the next.
        while (!m_queue.empty() && jobs.size() < kMaxJobsPerBatch &&
               (jobs.empty() || leaves + m_queue.front().leaves <= kMaxLeavesPerBatch)) {
            leaves += m_queue.front().leaves;
            jobs.push_back(std::move(m_queue.front()));
            m_queue.pop_front();
        }
        lock.unlock();
        CommitJobs(std::move(jobs));
        lock.lock();
    }
}

void GroupCommitStore::CommitJobs(std::vector<Job> jobs) {
    try {
        BeginBatch();
        std::vector<const TreeChange*> written;
        for (auto& job : jobs) {
            if (job.work) job.work();
            for (const auto& change : job.changes) {
                for (std::size_t i = 0; i < change.writes.size(); ++i) WriteTree(change.writes[i], change.leaves[i]);
                written.push_back(&change);
            }
        }
        // Recorded before the commit, so the sequence belongs to the same transaction. A batch
        // without tree changes keeps 0.
        std::uint64_t sequence = written.empty() ? 0 : RecordBatch(written);
        CommitBatch();

        Published done{{sequence, {}}, {}, nullptr};
        for (auto& job : jobs) {
            // Changes are moved out only after the commit: `written` points into them, and a retry
            // after a failure needs them whole.
            for (auto& change : job.changes) done.batch.changes.push_back(std::move(change));
            done.completions.push_back(std::move(job.done));
        }
        Publish(std::move(done));
    } catch (...) {
        RollbackBatch();
        if (jobs.size() == 1) {
            // No changes are attached, so the publisher skips the observer and only passes the
            // error on.
            Published failed{{}, {}, std::current_exception()};
            failed.completions.push_back(std::move(jobs.front().done));
            Publish(std::move(failed));
            return;
        }
        // One job may be at fault: give each its own transaction, so only that one fails.
        for (auto& job : jobs) {
            // A job's work can therefore run twice, the first time rolled back, so it must bear
            // repeating. Each call now holds a single job, which ends the recursion.
            std::vector<Job> alone;
            alone.push_back(std::move(job));
            CommitJobs(std::move(alone));
        }
    }
}

void GroupCommitStore::Publish(Published published) {
    {
        std::lock_guard lock(m_publishMutex);
        m_publishQueue.push_back(std::move(published));
    }
    m_publishWake.notify_one();
}

void GroupCommitStore::PublishLoop() {
    std::unique_lock lock(m_publishMutex);
    while (true) {
        m_publishWake.wait(lock, [this] { return !m_publishQueue.empty() || m_publishStopping; });
        if (m_publishQueue.empty()) return;
        Published published = std::move(m_publishQueue.front());
        m_publishQueue.pop_front();
        lock.unlock();
        if (!published.batch.changes.empty()) {
            // Held during the call, so once SetObserver returns the previous observer is no longer
            // in use. An observer must not call SetObserver from Committed, as this mutex is not
            // recursive.
            std::lock_guard observerLock(m_observerMutex);
            try {
                if (m_observer) m_observer->Committed(published.batch);
            } catch (const std::exception& error) {
                spdlog::error("telling listeners of a change failed: {}", Utf8::Sanitized(error.what()));
            }
        }
        for (auto& done : published.completions) {
            // Caught one by one, so a completion that throws does not keep the others from
            // running.
            try {
                if (done) done(published.error);
            } catch (const std::exception& error) {
                spdlog::error("finishing a write failed: {}", Utf8::Sanitized(error.what()));
            }
        }
        lock.lock();
    }
}

void GroupCommitStore::SetObserver(ChangeObserver* observer) {
    std::lock_guard lock(m_observerMutex);
    m_observer = observer;
}

} // namespace backend
