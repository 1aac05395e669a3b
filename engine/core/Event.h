#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// A multicast event. Subscribing, unsubscribing and raising are safe from any thread and from
// inside a handler; a handler removed while the event is being raised is not called afterwards.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Handle = std::uint64_t;

    Handle Subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>();
        slot->handler = std::move(handler);
        std::lock_guard lock(m_mutex);
        slot->id = ++m_nextId;
        auto next = std::make_shared<List>(m_slots ? *m_slots : List{});
        next->push_back(slot);
        m_slots = std::move(next);
        return slot->id;
    }

    void Unsubscribe(Handle handle) {
        std::lock_guard lock(m_mutex);
        if (!m_slots) return;
        auto next = std::make_shared<List>();
        for (const auto& slot : *m_slots) {
            if (slot->id == handle) slot->alive = false;
            else next->push_back(slot);
        }
        m_slots = std::move(next);
    }

    void Clear() {
        std::lock_guard lock(m_mutex);
        if (m_slots) for (const auto& slot : *m_slots) slot->alive = false;
        m_slots.reset();
    }

    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(m_mutex);
            snapshot = m_slots;
        }
        if (!snapshot) return;
        for (const auto& slot : *snapshot) {
            if (slot->alive) slot->handler(args...);
        }
    }

    std::size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_slots ? m_slots->size() : 0;
    }

private:
    struct Slot {
        Handler handler;
        std::atomic<bool> alive{true};
        Handle id = 0;
    };
    using List = std::vector<std::shared_ptr<Slot>>;

    mutable std::mutex m_mutex;
    std::shared_ptr<const List> m_slots;
    Handle m_nextId = 0;
};

} // namespace engine
