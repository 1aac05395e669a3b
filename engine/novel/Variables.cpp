/*
 * Looks variables up without adding them; an unknown name gives whole-number 0.
 */
#include "engine/novel/Variables.h"

namespace engine::novel {

Value Variables::Get(const std::string& name) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? Value() : it->second;
}

} // namespace engine::novel
