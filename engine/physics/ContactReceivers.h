#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Behaviour;
class GameObject;

// The behaviours of one object that contact calls go to (every behaviour except the physics
// components themselves). Cached, and checked against the object's components on each use, so
// that contacts of objects without listeners cost nothing.
class ContactReceivers {
public:
    // With a pass number, asking again in the same pass (while no behaviour can run) skips the check.
    const std::vector<Behaviour*>& Of(const GameObject& object, std::uint64_t pass = 0);

private:
    std::uint64_t m_pass = 0;
    std::vector<std::uint64_t> m_componentIds;
    std::vector<Behaviour*> m_behaviours;
};

} // namespace engine
