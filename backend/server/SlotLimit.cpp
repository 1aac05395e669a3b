/*
 * Counts the holders of each key under one mutex; TryTake adds one and returns a shared pointer
 * whose deleter takes it off again.
 */
#include "backend/server/SlotLimit.h"

#include <mutex>
#include <unordered_map>

namespace backend {

struct SlotLimit::Counts {
    std::mutex mutex;
    std::unordered_map<std::string, std::size_t> byKey;
};

SlotLimit::SlotLimit(std::size_t cap) : m_cap(cap), m_counts(std::make_shared<Counts>()) {}

SlotLimit::Slot SlotLimit::TryTake(const std::string& key) {
    {
        std::lock_guard lock(m_counts->mutex);
        std::size_t& count = m_counts->byKey[key];
        if (m_cap != 0 && count >= m_cap) return nullptr;
        ++count;
    }
    // The pointer serves only to run the deleter, which keeps the counts alive. The last holder
    // erases its key, so the map holds just the keys in use.
    return Slot(m_counts.get(), [counts = m_counts, key](const void*) {
        std::lock_guard lock(counts->mutex);
        auto found = counts->byKey.find(key);
        if (found != counts->byKey.end() && --found->second == 0) counts->byKey.erase(found);
    });
}

std::size_t SlotLimit::Count(const std::string& key) const {
    std::lock_guard lock(m_counts->mutex);
    auto found = m_counts->byKey.find(key);
    return found == m_counts->byKey.end() ? 0 : found->second;
}

} // namespace backend
