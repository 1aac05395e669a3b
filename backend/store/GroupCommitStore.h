#pragma once

#include "backend/store/Store.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace backend {

// The writing half of a store. Every write is a job; one thread takes all the jobs that are
// waiting into one transaction, so they share one sync to disk, and a second thread then hands the
// committed changes to the observer and tells the jobs, in commit order, while the first already
// commits the next batch. No lock is held across the sync that readers or new writers would wait on.
//
// A store derives from it, calls StartCommitting at the end of its constructor and
// StopCommitting at the start of its destructor, and implements the primitives below, which run
// on the committing thread only.
class GroupCommitStore : public Store {
public:
    ~GroupCommitStore() override;

    void Apply(TreeChange change, Completion done) override;
    void SetObserver(ChangeObserver* observer) override;

protected:
    // Runs inside the batch's transaction, before the job's tree changes are written.
    using Work = std::function<void()>;

    GroupCommitStore() = default;

    // Queues a job: `work` (may be empty), then `changes` are written; `done` runs after the commit.
    void Submit(Work work, std::vector<TreeChange> changes, Completion done);
    // Submit and wait; throws what the job threw.
    void RunWrite(Work work, std::vector<TreeChange> changes = {});

    void StartCommitting();
    // Commits what is queued, then stops both threads.
    void StopCommitting();

    virtual void BeginBatch() = 0;
    virtual void WriteTree(const TreeWrite& write, const std::vector<JsonLeaves::Leaf>& leaves) = 0;
    // Places a batch that changed the tree (by `changes`) in the change sequence; answers its sequence.
    virtual std::uint64_t RecordBatch(const std::vector<const TreeChange*>& changes) = 0;
    virtual void CommitBatch() = 0;
    virtual void RollbackBatch() noexcept = 0;

private:
    struct Job {
        Work work;
        std::vector<TreeChange> changes;
        std::size_t leaves = 0;
        Completion done;
    };
    struct Published {
        CommittedBatch batch;
        std::vector<Completion> completions;
        std::exception_ptr error;
    };

    void CommitLoop();
    void CommitJobs(std::vector<Job> jobs);
    void Publish(Published published);
    void PublishLoop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    bool m_stopping = false;

    std::mutex m_publishMutex;
    std::condition_variable m_publishWake;
    std::deque<Published> m_publishQueue;
    bool m_publishStopping = false;

    std::mutex m_observerMutex;
    ChangeObserver* m_observer = nullptr;

    std::thread m_committer;
    std::thread m_publisher;
};

} // namespace backend
