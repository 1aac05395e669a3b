#pragma once

#include <atomic>

namespace engine {

// A piece of slow work (painting a picture, rendering a sound) that a worker thread runs, unless
// the main thread needs the result first: then Finish runs it right there, or waits for the worker
// already on it. Subclasses keep their inputs and outputs; outputs may be read once IsDone.
class BackgroundJob {
public:
    virtual ~BackgroundJob() = default;

    bool IsDone() const { return m_state.load(std::memory_order_acquire) == kDone; }
    // Runs the work on this thread when no worker has begun it, otherwise waits for it to end.
    void Finish();
    // For the worker pool: runs the work unless another thread has begun it. False when it had.
    bool TryRun();

protected:
    // Runs once, on whichever thread claims the job; must not throw.
    virtual void Work() = 0;

private:
    static constexpr int kQueued = 0, kRunning = 1, kDone = 2;
    std::atomic<int> m_state{kQueued};
};

} // namespace engine
