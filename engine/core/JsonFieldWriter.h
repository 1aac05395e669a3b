#pragma once

#include "engine/core/FieldVisitor.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace engine {

class Component;

// Emits a component's fields as a JSON object; references become whatever `pathOf` gives for the
// referenced object (a path relative to the file's root, or null when it lies outside).
class JsonFieldWriter final : public FieldVisitor {
public:
    using PathOf = std::function<nlohmann::json(const GameObject* target)>;

    explicit JsonFieldWriter(PathOf pathOf) : m_pathOf(std::move(pathOf)) {}
    nlohmann::json Write(Component& component);

protected:
    void ValueField(std::string_view name, const ValueAccess& access) override;
    void RefField(std::string_view name, const RefAccess& access) override;
    void RefListField(std::string_view name, const RefListAccess& access) override;
    void ActionField(std::string_view name, ActionList& actions) override;

private:
    nlohmann::json PathOrNull(const GameObject* target) const;

    PathOf m_pathOf;
    nlohmann::json m_out;
};

} // namespace engine
