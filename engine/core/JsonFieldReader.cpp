/*
 * Fills a component's fields from a JSON object by acting as the visitor the component lists its
 * fields to. ReadInto starts the visit, each callback looks up its key through Take, and a missing
 * key leaves the field as it was. Failures are collected in m_problems instead of stopping the
 * read, so one pass reports them together. Keys that no callback asked for are reported at the
 * end.
 */
#include "engine/core/JsonFieldReader.h"

#include "engine/core/Catalogue.h"
#include "engine/core/Component.h"
#include "engine/core/JsonReader.h"

#include <cmath>
#include <limits>

namespace engine {

// `fields` is kept by reference, so the JSON must outlive the reader.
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
    // Must follow Fields, because the visit is what fills m_used.
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        if (!m_used.count(it.key())) m_problems.push_back({it.key(), "no such field"});
    }
    // The move leaves m_problems unspecified; the clear at the top makes another call start from a
    // known state.
    return std::move(m_problems);
}

const nlohmann::json* JsonFieldReader::Take(std::string_view name) {
    auto it = m_fields.find(name);
    if (it == m_fields.end()) return nullptr;
    // Marked even if the value later proves bad, so that a key is not also reported as unknown.
    m_used.emplace(name);
    return &*it;
}

namespace {
// The engine keeps numbers in floats: a number beyond a float's range is a mistake wherever it is.
const nlohmann::json* FirstBeyondFloat(const nlohmann::json& value) {
    std::vector<const nlohmann::json*> pending{&value};
    while (!pending.empty()) {
        const nlohmann::json* j = pending.back();
        pending.pop_back();
        if (j->is_number_float() && std::fabs(j->get<double>()) > std::numeric_limits<float>::max()) return j;
        // A plain number or string iterates as a list holding itself, so without this test it
        // would be pushed again forever.
        if (j->is_structured())
            for (const auto& item : *j) pending.push_back(&item);
    }
    return nullptr;
}
} // namespace

void JsonFieldReader::ValueField(std::string_view name, const ValueAccess& access) {
    const nlohmann::json* value = Take(name);
    if (!value) return;
    // Checked before the write, so [1, 1e39] is refused as a whole and the field stays untouched.
    if (const nlohmann::json* beyond = FirstBeyondFloat(*value)) {
        m_problems.push_back({std::string(name), "the number " + beyond->dump() + " is out of range"});
        return;
    }
    try {
        access.write(access.field, *value);
    } catch (const std::exception& e) {
        m_problems.push_back({std::string(name), Json::ErrorMessage(e)});
    }
}

// True with a null `out` means the reference was written as null; false means the problem is
// already recorded and the caller just skips the write.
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
    // Sized up front so that index i in the JSON is index i in the field: if entry 1 of 3 fails,
    // entry 2 still lands in its own slot.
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
            // The resolver takes JSON, so the path is wrapped as a JSON string.
            return m_resolver ? m_resolver(nlohmann::json(path), error) : nullptr;
        },
        problems);
    for (auto& problem : problems) m_problems.push_back({std::string(name), std::move(problem)});
}

void JsonFieldReader::NameField(std::string_view name, std::string& value, std::string_view catalogue) {
    const std::size_t problems = m_problems.size();
    ValueField(name, ValueAccess::For(value));
    // A grown count means ValueField failed. An absent key is not verified either, since `value`
    // then holds what the component had before.
    if (m_problems.size() != problems || value.empty() || !m_fields.contains(name)) return;
    if (std::string problem = Catalogue::Verify(catalogue, value); !problem.empty()) m_problems.push_back({std::string(name), problem});
}

} // namespace engine
