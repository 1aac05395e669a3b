/*
 * Hands the four template references to the field visitor, each under a key equal to its member
 * name.
 */
#include "game/skydrift/CTemplateManager.h"

#include "engine/core/FieldVisitor.h"

namespace Skydrift {

void CTemplateManager::Fields(engine::FieldVisitor& v) {
    v.Field("m_GoalObj", m_GoalObj);
    v.Field("m_CatFootObj", m_CatFootObj);
    v.Field("m_StarGainEffectObj", m_StarGainEffectObj);
    v.Field("m_StarTailEffect", m_StarTailEffect);
}

} // namespace Skydrift
