/*
 * Looks up a command's parameters by name and words their types for people; Find gives null for an
 * unknown name, and its pointer lasts only until another parameter is added.
 */
#include "engine/novel/ParameterList.h"

namespace engine::novel {

const ParameterList::Entry* ParameterList::Find(std::string_view name) const {
    for (const auto& entry : m_entries)
        if (entry.name == name) return &entry;
    return nullptr;
}

const char* ParameterList::TypeName(Type type) {
    switch (type) {
    case Type::Int: return "a whole number";
    case Type::Float: return "a number";
    case Type::String: return "text";
    case Type::Bool: return "true or false";
    case Type::IntList: return "a list of whole numbers like [10,20]";
    }
    return "";
}

} // namespace engine::novel
