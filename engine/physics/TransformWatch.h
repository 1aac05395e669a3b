#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Transform;

// Notices changes of a transform or of any transform above it without recomputing world poses:
// it remembers the chain of transforms and their versions and compares them on each update.
class TransformWatch {
public:
    enum class Change { None, Moved, Reparented };

    // Compares the chain from `start` up to, not including, `stop` (null: up to the root) with
    // the one seen last time and remembers the new one.
    Change Update(const Transform& start, const Transform* stop);

private:
    struct Link {
        std::uint64_t transformId;
        unsigned version;
    };
    std::vector<Link> m_links;
};

} // namespace engine
