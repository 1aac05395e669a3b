#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace backend {

// At most `cap` holders per key (0: no cap): open connections per address, streams per account.
// A slot is given back when its last copy goes, so it can travel with what it stands for.
class SlotLimit {
public:
    using Slot = std::shared_ptr<const void>;

    explicit SlotLimit(std::size_t cap);

    // A slot for the key, or null when the key already holds `cap` of them.
    Slot TryTake(const std::string& key);
    std::size_t Count(const std::string& key) const;
    std::size_t Cap() const { return m_cap; }

private:
    struct Counts;
    std::size_t m_cap;
    std::shared_ptr<Counts> m_counts;  // shared with the slots, which may outlive this object
};

} // namespace backend
