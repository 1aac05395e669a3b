#pragma once

#include "engine/novel/Value.h"

#include <map>
#include <string>

namespace engine::novel {

// The scripts' variables, kept from script to script until the engine is reset. A name never set
// reads as 0.
class Variables {
public:
    Value Get(const std::string& name) const;
    void Set(const std::string& name, Value value) { m_values[name] = std::move(value); }
    bool Has(const std::string& name) const { return m_values.count(name) > 0; }
    void Clear() { m_values.clear(); }
    const std::map<std::string, Value>& All() const { return m_values; }

private:
    std::map<std::string, Value> m_values;
};

} // namespace engine::novel
