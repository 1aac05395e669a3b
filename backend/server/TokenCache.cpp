/*
 * Maps a token's text to its account and expiry under a mutex; Find ignores an entry from the
 * second it expires.
 */
#include "backend/server/TokenCache.h"

namespace backend {

std::optional<AuthContext> TokenCache::Find(std::string_view token, std::int64_t nowSeconds) const {
    std::lock_guard lock(m_mutex);
    auto found = m_entries.find(token);
    if (found == m_entries.end() || found->second.expiresAt <= nowSeconds) return std::nullopt;
    return found->second.auth;
}

void TokenCache::Remember(std::string_view token, const AuthContext& auth, std::int64_t expiresAt) {
    std::lock_guard lock(m_mutex);
    // Expired entries are not removed one by one; a full map is emptied whole.
    if (m_entries.size() >= m_capacity) m_entries.clear();
    m_entries.insert_or_assign(std::string(token), Entry{auth, expiresAt});
}

} // namespace backend
