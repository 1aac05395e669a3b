/*
 * Answers lookups from a mutex-guarded map of sessions by sid, in which a revocation outlasts
 * whatever is remembered after it.
 */
#include "backend/store/SessionCache.h"

namespace backend {

std::optional<SessionRecord> SessionCache::Find(const std::string& sid) const {
    std::lock_guard lock(m_mutex);
    auto found = m_entries.find(sid);
    if (found == m_entries.end()) return std::nullopt;
    return SessionRecord{sid, found->second.uid, found->second.revoked};
}

void SessionCache::Remember(const SessionRecord& session) {
    std::lock_guard lock(m_mutex);
    if (m_entries.size() >= m_capacity && !m_entries.count(session.sid)) m_entries.clear();
    auto& entry = m_entries[session.sid];
    entry.uid = session.uid;
    // Revocation only accumulates: remembering a record read as valid before the revoke leaves the
    // entry revoked.
    entry.revoked = entry.revoked || session.revoked;
}

void SessionCache::Revoke(const std::string& sid) {
    std::lock_guard lock(m_mutex);
    if (m_entries.size() >= m_capacity && !m_entries.count(sid)) m_entries.clear();
    // A sid not yet held gets an entry with an empty uid, which a later Remember fills in.
    m_entries[sid].revoked = true;
}

} // namespace backend
