/*
 * Pairs a raw pointer with the object's shared LifeToken and checks the token at each access, so a
 * handle can outlive its object without owning it.
 */
#pragma once

#include "engine/core/Object.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

// A weak handle to an Object: reads as null as soon as the object is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_life(object ? object->Life() : nullptr), m_ptr(object) {}
    // Goes through Get, so converting a handle to a destroyed object gives an empty one.
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return m_life && m_life->alive ? m_ptr : nullptr; }
    T* operator->() const { return Get(); }
    // Needs a live object: test the handle first.
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    void Reset() {
        m_life.reset();
        m_ptr = nullptr;
    }

    template <typename U>
    bool operator==(const Ref<U>& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    // Comparisons use Get, so handles to two different destroyed objects are equal, both being
    // null.
    bool operator==(T* other) const { return Get() == other; }

private:
    std::shared_ptr<LifeToken> m_life;
    T* m_ptr = nullptr;
};

} // namespace engine
