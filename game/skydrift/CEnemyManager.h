#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace Skydrift {

class CObjectBase;

// Keeps the bodies knocked loose from their screens, so that the end of a run clears them.
class CEnemyManager {
public:
    static CEnemyManager& Instance();

    void Add(CObjectBase* obj);
    void Remove(CObjectBase* obj);
    // Destroys every released body and every enemy and obstacle body left in the scene.
    void ClearAll();

    const std::vector<engine::Ref<CObjectBase>>& Released() const { return m_EnemyList; }

private:
    std::vector<engine::Ref<CObjectBase>> m_EnemyList;
};

} // namespace Skydrift
