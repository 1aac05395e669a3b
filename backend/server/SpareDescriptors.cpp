/*
 * Opens /dev/null up to m_count times to occupy descriptors, and closes them on Release.
 */
#include "backend/server/SpareDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

namespace backend {

SpareDescriptors::SpareDescriptors(int count) : m_count(count) { Refill(); }

SpareDescriptors::~SpareDescriptors() { Release(); }

void SpareDescriptors::Release() {
    for (int fd : m_held) ::close(fd);
    // Cleared so that a second Release or the destructor cannot close numbers since reused.
    m_held.clear();
}

void SpareDescriptors::Refill() {
    while (static_cast<int>(m_held.size()) < m_count) {
        int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        m_held.push_back(fd);
    }
}

} // namespace backend
