#pragma once

#include <atomic>
#include <memory>

namespace engine::novel {

// Tells a running command that it is to stop as soon as it can (playback was stopped or reset).
class CancellationToken {
public:
    CancellationToken() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}
    bool IsCancellationRequested() const { return m_flag->load(); }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<std::atomic<bool>> flag) : m_flag(std::move(flag)) {}
    std::shared_ptr<std::atomic<bool>> m_flag;
};

// The player's side: hands out tokens and cancels them.
class CancellationSource {
public:
    CancellationSource() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}
    CancellationToken Token() const { return CancellationToken(m_flag); }
    void Cancel() { m_flag->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

} // namespace engine::novel
