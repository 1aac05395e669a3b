#pragma once

#include "engine/core/FieldVisitor.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Component;

// Sets a component's fields from a JSON object {"fieldName": value, ...}. Only the keys present are
// set; keys that match no field are reported. A reference is written as a path (see PathRoot), null,
// or {"template": "Name"}; the resolver turns it into an object. Action calls find their targets
// through the same resolver (see ActionList.h). Names of catalogues are checked when someone checks
// that catalogue (see Catalogue.h).
class JsonFieldReader final : public FieldVisitor {
public:
    // Null with `error` set when the reference cannot be resolved.
    using Resolver = std::function<GameObject*(const nlohmann::json& reference, std::string& error)>;
    struct Problem {
        std::string field;
        std::string message;
    };

    JsonFieldReader(const nlohmann::json& fields, Resolver resolver);

    // Reads every listed field of `component`; returns the problems (empty when all went well).
    std::vector<Problem> ReadInto(Component& component);

protected:
    void ValueField(std::string_view name, const ValueAccess& access) override;
    void RefField(std::string_view name, const RefAccess& access) override;
    void RefListField(std::string_view name, const RefListAccess& access) override;
    void ActionField(std::string_view name, ActionList& actions) override;
    void NameField(std::string_view name, std::string& value, std::string_view catalogue) override;

private:
    const nlohmann::json* Take(std::string_view name);
    bool ResolveInto(std::string_view name, const nlohmann::json& reference, GameObject*& out);

    const nlohmann::json& m_fields;
    Resolver m_resolver;
    std::set<std::string, std::less<>> m_used;
    std::vector<Problem> m_problems;
};

} // namespace engine
