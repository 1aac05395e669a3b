#pragma once

#include "engine/core/ActionList.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

void to_json(nlohmann::json& j, const Vec2& v);
void from_json(const nlohmann::json& j, Vec2& v);
void to_json(nlohmann::json& j, const Vec3& v);
void from_json(const nlohmann::json& j, Vec3& v);
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);

namespace detail {
// Whole-number fields take whole numbers in their range only (nlohmann would wrap or truncate).
template <typename T>
void ReadFieldValue(const nlohmann::json& j, T& out) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        bool fits = false;
        if (j.is_number_unsigned()) fits = std::in_range<T>(j.get<std::uint64_t>());
        else if (j.is_number_integer()) fits = std::in_range<T>(j.get<std::int64_t>());
        else if (j.is_number_float()) {
            // 3.0 is a whole number too, as long as a double holds it exactly.
            const double d = j.get<double>();
            fits = std::trunc(d) == d && std::fabs(d) < 9007199254740992.0 && std::in_range<T>(static_cast<std::int64_t>(d));
        } else {
            throw std::invalid_argument(std::string("expected a whole number, got ") + j.type_name());
        }
        if (!fits) throw std::out_of_range(j.dump() + " is not a whole number in this field's range");
        out = j.is_number_float() ? static_cast<T>(j.get<double>()) : j.get<T>();
    } else {
        j.get_to(out);
    }
}
} // namespace detail

template <typename T> struct IsRef : std::false_type {};
template <typename T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <typename T> struct IsRefList : std::false_type {};
template <typename T> struct IsRefList<std::vector<Ref<T>>> : std::true_type { using Target = T; };

// Visits a component's serialised fields by name. Plain values travel as JSON (anything with
// to_json/from_json: numbers, strings, enums, vectors, colours, lists, nested records); references to
// objects or components are handed over as objects so that readers and writers can use paths, and
// action lists as lists of calls whose targets are such objects.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    template <typename T>
    void Field(std::string_view name, T& value) {
        if constexpr (IsRef<T>::value) {
            RefField(name, RefAccess::For(value));
        } else if constexpr (IsRefList<T>::value) {
            RefListField(name, RefListAccess::For(value));
        } else if constexpr (std::is_base_of_v<ActionList, T>) {
            ActionField(name, value);
        } else {
            ValueField(name, ValueAccess::For(value));
        }
    }
    // A text field that names something of a catalogue (see Catalogue.h): Field("sprite", name, Catalogue::Sprite).
    void Field(std::string_view name, std::string& value, std::string_view catalogue) { NameField(name, value, catalogue); }

    // Type-erased access to one plain field.
    struct ValueAccess {
        void* field;
        nlohmann::json (*read)(const void* field);
        void (*write)(void* field, const nlohmann::json& value);  // throws nlohmann::json::exception on a type mismatch

        template <typename T>
        static ValueAccess For(T& value) {
            return {&value, [](const void* f) { return nlohmann::json(*static_cast<const T*>(f)); },
                    [](void* f, const nlohmann::json& j) { detail::ReadFieldValue(j, *static_cast<T*>(f)); }};
        }
    };

    // Type-erased access to one reference field: read gives the referenced object, write takes one.
    struct RefAccess {
        void* field;
        GameObject* (*read)(const void* field);
        bool (*write)(void* field, GameObject* target);  // false when the target lacks the component type

        template <typename T>
        static RefAccess For(Ref<T>& ref);
    };

    struct RefListAccess {
        void* field;
        std::size_t (*size)(const void* field);
        GameObject* (*read)(const void* field, std::size_t index);
        void (*resize)(void* field, std::size_t count);
        bool (*write)(void* field, std::size_t index, GameObject* target);

        template <typename T>
        static RefListAccess For(std::vector<Ref<T>>& list);
    };

protected:
    virtual void ValueField(std::string_view name, const ValueAccess& access) = 0;
    virtual void RefField(std::string_view name, const RefAccess& access) = 0;
    virtual void RefListField(std::string_view name, const RefListAccess& access) = 0;
    virtual void ActionField(std::string_view name, ActionList& actions) = 0;
    // By default a plain text field.
    virtual void NameField(std::string_view name, std::string& value, std::string_view catalogue) {
        ValueField(name, ValueAccess::For(value));
    }
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

namespace detail {
template <typename T>
GameObject* OwnerOf(T* target) {
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return target;
    else return target->GetGameObject();
}
template <typename T>
T* Resolve(GameObject* target) {
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return target;
    else return target->GetComponent<T>();
}
} // namespace detail

template <typename T>
FieldVisitor::RefAccess FieldVisitor::RefAccess::For(Ref<T>& ref) {
    return {&ref, [](const void* f) { return detail::OwnerOf(static_cast<const Ref<T>*>(f)->Get()); },
            [](void* f, GameObject* target) {
                T* resolved = detail::Resolve<T>(target);
                *static_cast<Ref<T>*>(f) = resolved;
                return target == nullptr || resolved != nullptr;
            }};
}

template <typename T>
FieldVisitor::RefListAccess FieldVisitor::RefListAccess::For(std::vector<Ref<T>>& list) {
    using List = std::vector<Ref<T>>;
    return {&list, [](const void* f) { return static_cast<const List*>(f)->size(); },
            [](const void* f, std::size_t i) { return detail::OwnerOf((*static_cast<const List*>(f))[i].Get()); },
            [](void* f, std::size_t n) { static_cast<List*>(f)->resize(n); },
            [](void* f, std::size_t i, GameObject* target) {
                T* resolved = detail::Resolve<T>(target);
                (*static_cast<List*>(f))[i] = resolved;
                return target == nullptr || resolved != nullptr;
            }};
}

} // namespace engine
