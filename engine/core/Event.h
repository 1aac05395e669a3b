#pragma once

#include "engine/core/Object.h"
#include "engine/core/Subscription.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// A multicast event. Subscribing, unsubscribing and raising are safe from any thread and from
// inside a handler; a handler removed while the event is being raised is not called afterwards.
//
// A subscription never outlives its subscriber:
//   Subscription s = event.Subscribe(handler);  // unsubscribes when `s` is dropped or reset
//   event.Subscribe(this, handler);             // never called once `this` object is destroyed
// Subscriptions bound to an object are checked when the event is raised, so raise those events
// on the main thread (objects are destroyed there).
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : m_core(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto id = m_core->Add(std::move(handler), nullptr);
        return Subscription(m_core, id);
    }

    void Subscribe(const Object* owner, Handler handler) { m_core->Add(std::move(handler), owner->Life()); }

    void Clear() { m_core->RemoveIf([](const Slot&) { return true; }); }

    void Raise(Args... args) const {
        bool ownerGone = false;
        const auto snapshot = m_core->Snapshot();  // handlers may change the list meanwhile
        for (const auto& slot : *snapshot) {
            if (!slot->alive) continue;
            if (slot->owner && !slot->owner->alive) {
                ownerGone = true;
                continue;
            }
            slot->handler(args...);
        }
        if (ownerGone) m_core->RemoveIf([](const Slot& slot) { return slot.owner && !slot.owner->alive; });
    }

    std::size_t Count() const { return m_core->Snapshot()->size(); }

private:
    struct Slot {
        Handler handler;
        std::shared_ptr<LifeToken> owner;  // set for subscriptions bound to an object
        std::atomic<bool> alive{true};
        std::uint64_t id = 0;
    };
    using List = std::vector<std::shared_ptr<Slot>>;

    // The handler list is replaced, never changed in place, so raising works on a snapshot.
    class Core final : public detail::SubscriptionSource {
    public:
        std::uint64_t Add(Handler handler, std::shared_ptr<LifeToken> owner) {
            auto slot = std::make_shared<Slot>();
            slot->handler = std::move(handler);
            slot->owner = std::move(owner);
            std::lock_guard lock(m_mutex);
            slot->id = ++m_nextId;
            auto next = std::make_shared<List>(*m_slots);
            next->push_back(std::move(slot));
            m_slots = std::move(next);
            return m_nextId;
        }

        void Remove(std::uint64_t id) override {
            RemoveIf([id](const Slot& slot) { return slot.id == id; });
        }

        template <typename Predicate>
        void RemoveIf(Predicate removed) {
            std::lock_guard lock(m_mutex);
            auto next = std::make_shared<List>();
            for (const auto& slot : *m_slots) {
                if (removed(*slot)) slot->alive = false;
                else next->push_back(slot);
            }
            m_slots = std::move(next);
        }

        std::shared_ptr<const List> Snapshot() const {
            std::lock_guard lock(m_mutex);
            return m_slots;
        }

    private:
        mutable std::mutex m_mutex;
        std::shared_ptr<const List> m_slots = std::make_shared<const List>();
        std::uint64_t m_nextId = 0;
    };

    std::shared_ptr<Core> m_core;
};

} // namespace engine
