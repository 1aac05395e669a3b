#include "backend/server/PushIdGenerator.h"

#include <sodium.h>

namespace backend {

std::string PushIdGenerator::Next(std::int64_t nowMs) {
    std::lock_guard lock(m_mutex);
    if (nowMs > m_lastMs) {
        for (auto& digit : m_random) digit = static_cast<std::uint8_t>(randombytes_uniform(64));
        m_lastMs = nowMs;
    } else {
        // Same millisecond (or the clock stepped back): count up so the id still sorts after the last.
        int i = static_cast<int>(m_random.size()) - 1;
        while (i >= 0 && m_random[i] == 63) m_random[i--] = 0;
        if (i >= 0) {
            ++m_random[i];
        } else {
            ++m_lastMs;
        }
    }
    std::string id(20, '-');
    std::int64_t time = m_lastMs;
    for (int i = 7; i >= 0; --i) {
        id[i] = kAlphabet[time % 64];
        time /= 64;
    }
    for (std::size_t i = 0; i < m_random.size(); ++i) id[8 + i] = kAlphabet[m_random[i]];
    return id;
}

} // namespace backend
