#pragma once

#include "backend/store/Store.h"

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace backend {

// Sessions the store has looked up lately, so that checking a request's session costs no read.
// A session only ever changes by being revoked, and the store that revokes it tells the cache in
// the same step, so an entry is never stale. Bounded: past its size it starts over.
class SessionCache {
public:
    explicit SessionCache(std::size_t capacity = 200000) : m_capacity(capacity) {}

    std::optional<SessionRecord> Find(const std::string& sid) const;
    void Remember(const SessionRecord& session);
    // Marks the session revoked, cached or not, so that a lookup racing the revocation cannot
    // put it back as valid.
    void Revoke(const std::string& sid);

private:
    struct Entry {
        std::string uid;
        bool revoked = false;
    };

    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace backend
