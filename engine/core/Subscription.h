#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

namespace detail {
// What a subscription was made on (an Event); it may go before the subscription does.
class SubscriptionSource {
public:
    virtual ~SubscriptionSource() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
} // namespace detail

// Owns one subscription to an Event: dropping or resetting it unsubscribes. Keep it as a member of
// the subscriber, so that the handler goes with the subscriber.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SubscriptionSource> source, std::uint64_t id) : m_source(std::move(source)), m_id(id) {}
    Subscription(Subscription&& other) noexcept : m_source(std::move(other.m_source)), m_id(std::exchange(other.m_id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            m_source = std::move(other.m_source);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Unsubscribes now; the handler is not called again, even by a raise under way.
    void Reset() {
        if (auto source = m_source.lock()) source->Remove(m_id);
        m_source.reset();
        m_id = 0;
    }

    // Still subscribed to an event that still exists.
    explicit operator bool() const { return m_id != 0 && !m_source.expired(); }

private:
    std::weak_ptr<detail::SubscriptionSource> m_source;
    std::uint64_t m_id = 0;
};

} // namespace engine
