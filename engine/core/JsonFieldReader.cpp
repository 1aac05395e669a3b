#include "engine/core/JsonFieldReader.h"

#include "engine/core/Component.h"
#include "engine/core/JsonReader.h"

namespace engine {

JsonFieldReader::JsonFieldReader(const nlohmann::json& fields, Resolver resolver)
    : m_fields(fields), m_resolver(std::move(resolver)) {}

std::vector<JsonFieldReader::Problem> JsonFieldReader::ReadInto(Component& component) {
    m_used.clear();
    m_problems.clear();
    if (!m_fields.is_object()) {
        m_problems.push_back({"", std::string("fields must be an object, not ") + m_fields.type_name()});
        return m_problems;
    }
    component.Fields(*this);
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        if (!m_used.count(it.key())) m_problems.push_back({it.key(), "no such field"});
    }
    return std::move(m_problems);
}

const nlohmann::json* JsonFieldReader::Take(std::string_view name) {
    auto it = m_fields.find(name);
    if (it == m_fields.end()) return nullptr;
    m_used.emplace(name);
    return &*it;
}

void JsonFieldReader::ValueField(std::string_view name, const ValueAccess& access) {
    const nlohmann::json* value = Take(name);
    if (!value) return;
    try {
        access.write(access.field, *value);
    } catch (const std::exception& e) {
        m_problems.push_back({std::string(name), Json::ErrorMessage(e)});
    }
}

bool JsonFieldReader::ResolveInto(std::string_view name, const nlohmann::json& reference, GameObject*& out) {
    out = nullptr;
    if (reference.is_null()) return true;
    std::string error;
    out = m_resolver ? m_resolver(reference, error) : nullptr;
    if (!out) {
        m_problems.push_back({std::string(name), error.empty() ? "cannot resolve " + reference.dump() : error});
        return false;
    }
    return true;
}

void JsonFieldReader::RefField(std::string_view name, const RefAccess& access) {
    const nlohmann::json* value = Take(name);
    if (!value) return;
    GameObject* target = nullptr;
    if (!ResolveInto(name, *value, target)) return;
    if (!access.write(access.field, target))
        m_problems.push_back({std::string(name), value->dump() + " has no component of the field's type"});
}

void JsonFieldReader::RefListField(std::string_view name, const RefListAccess& access) {
    const nlohmann::json* value = Take(name);
    if (!value) return;
    if (!value->is_array()) {
        m_problems.push_back({std::string(name), std::string("expected a list of references, got ") + value->type_name()});
        return;
    }
    access.resize(access.field, value->size());
    for (std::size_t i = 0; i < value->size(); ++i) {
        GameObject* target = nullptr;
        if (!ResolveInto(name, (*value)[i], target)) continue;
        if (!access.write(access.field, i, target))
            m_problems.push_back({std::string(name), (*value)[i].dump() + " has no component of the field's type"});
    }
}

void JsonFieldReader::ActionField(std::string_view name, ActionList& actions) {
    const nlohmann::json* value = Take(name);
    if (!value) return;
    std::vector<std::string> problems;
    actions.Read(*value, problems);
    actions.Bind(
        [&](const std::string& path, std::string& error) -> GameObject* {
            return m_resolver ? m_resolver(nlohmann::json(path), error) : nullptr;
        },
        problems);
    for (auto& problem : problems) m_problems.push_back({std::string(name), std::move(problem)});
}

} // namespace engine
