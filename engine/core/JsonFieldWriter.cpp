/*
 * Turns a component's fields into a JSON object by visiting them, the counterpart of
 * JsonFieldReader. Each callback stores one key in m_out, and object references pass through
 * PathOrNull.
 */
#include "engine/core/JsonFieldWriter.h"

#include "engine/core/Component.h"

namespace engine {

nlohmann::json JsonFieldWriter::Write(Component& component) {
    // Starts as an object so that a component without fields gives {} and not null.
    m_out = nlohmann::json::object();
    component.Fields(*this);
    return std::move(m_out);
}

// Gives null both for an empty reference and when no path function was supplied.
nlohmann::json JsonFieldWriter::PathOrNull(const GameObject* target) const {
    return target && m_pathOf ? m_pathOf(target) : nlohmann::json(nullptr);
}

void JsonFieldWriter::ValueField(std::string_view name, const ValueAccess& access) {
    m_out[std::string(name)] = access.read(access.field);
}

void JsonFieldWriter::RefField(std::string_view name, const RefAccess& access) {
    m_out[std::string(name)] = PathOrNull(access.read(access.field));
}

void JsonFieldWriter::RefListField(std::string_view name, const RefListAccess& access) {
    nlohmann::json list = nlohmann::json::array();
    // Empty references are written as null, not skipped, so the positions in the list survive.
    for (std::size_t i = 0, n = access.size(access.field); i < n; ++i) list.push_back(PathOrNull(access.read(access.field, i)));
    m_out[std::string(name)] = std::move(list);
}

void JsonFieldWriter::ActionField(std::string_view name, ActionList& actions) {
    m_out[std::string(name)] = actions.Write([this](const GameObject* target) { return PathOrNull(target); });
}

} // namespace engine
