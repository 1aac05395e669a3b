/*
 * Compares the current chain of transforms, level by level, with the ids and versions remembered
 * from the last update. A new version means Moved; a different id or chain length means
 * Reparented, which wins when both occur. The first update therefore reports Reparented.
 */
#include "engine/physics/TransformWatch.h"

#include "engine/core/Transform.h"

namespace engine {

TransformWatch::Change TransformWatch::Update(const Transform& start, const Transform* stop) {
    Change change = Change::None;
    std::size_t i = 0;
    for (const Transform* t = &start; t && t != stop; t = t->Parent(), ++i) {
        const Link link{t->InstanceId(), t->Version()};
        if (i >= m_links.size()) {
            m_links.push_back(link);
            change = Change::Reparented;
        } else if (m_links[i].transformId != link.transformId) {
            m_links[i] = link;
            change = Change::Reparented;
        } else if (m_links[i].version != link.version) {
            m_links[i].version = link.version;
            if (change == Change::None) change = Change::Moved;
        }
    }
    if (i != m_links.size()) {
        m_links.resize(i);
        change = Change::Reparented;
    }
    return change;
}

} // namespace engine
