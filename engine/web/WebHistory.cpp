/*
 * Keeps addresses in a list with an index to the current one.
 */
#include "engine/web/WebHistory.h"

namespace engine {

void WebHistory::Visit(const std::string& address) {
    if (!m_entries.empty() && m_entries[m_index] == address) return;
    // Drops the entries ahead: with A, B, C and the place at A, visiting D leaves A, D.
    if (!m_entries.empty()) m_entries.resize(m_index + 1);
    m_entries.push_back(address);
    m_index = m_entries.size() - 1;
}

std::string WebHistory::Back() {
    if (!CanGoBack()) return {};
    return m_entries[--m_index];
}

std::string WebHistory::Forward() {
    if (!CanGoForward()) return {};
    return m_entries[++m_index];
}

} // namespace engine
