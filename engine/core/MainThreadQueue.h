#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work posted from other threads, run on the main thread at the start of the next frame.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    void Drain();

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_pending;
};

} // namespace engine
