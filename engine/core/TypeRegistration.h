#pragma once

#include "engine/core/ComponentType.h"

#include <string>
#include <tuple>
#include <type_traits>

namespace engine {

namespace detail {
template <typename M> struct CallableOf;
template <typename F, typename R, typename Self, typename... A>
struct CallableOf<R (F::*)(Self, A...) const> {
    using Receiver = std::remove_reference_t<Self>;
    using Arguments = std::tuple<A...>;
};
} // namespace detail

// Says what else the registry should know of a type just registered:
//
//   registry.Register<GNB>("GNB")
//       .Order(-100)                                       // hooks run before those of order 0
//       .Method("OnBtn_OpenShop", &GNB::OnBtn_OpenShop)    // void OnBtn_OpenShop(int)
//       .Method("OnToggle_BGM", &GNB::OnToggle_BGM)        // void OnToggle_BGM(bool): a toggle's value
//       .Method("SetTitle", [](GNB& bar, const std::string& text) { bar.title = text; });
//
// A method takes nothing or one value: an int, a float, a bool, a std::string (as content can write
// them), or any other type that only code passes (a message's `const Collision2D&`, a `Collider2D*`).
template <typename T>
class TypeRegistration {
public:
    explicit TypeRegistration(ComponentType& type) : m_type(type) {}

    // Lower orders run first within each hook of a frame; the default is 0 (see ComponentRegistry.h).
    TypeRegistration& Order(int order) {
        m_type.SetRunOrder(order);
        return *this;
    }

    template <typename C, typename R, typename... A>
    TypeRegistration& Method(std::string name, R (C::*method)(A...)) {
        static_assert(std::is_base_of_v<C, T>, "the method must be one of the registered type");
        return Add<A...>(std::move(name), [method](T& receiver, auto&&... value) { (receiver.*method)(value...); });
    }
    template <typename C, typename R, typename... A>
    TypeRegistration& Method(std::string name, R (C::*method)(A...) const) {
        static_assert(std::is_base_of_v<C, T>, "the method must be one of the registered type");
        return Add<A...>(std::move(name), [method](T& receiver, auto&&... value) { (receiver.*method)(value...); });
    }
    // A function or lambda taking the receiver and, optionally, the value.
    template <typename F>
    TypeRegistration& Method(std::string name, F function) {
        using Traits = detail::CallableOf<decltype(&F::operator())>;
        static_assert(std::is_base_of_v<typename Traits::Receiver, T>, "the function's first parameter must be the registered type");
        return AddCallable(std::move(name), std::move(function), static_cast<typename Traits::Arguments*>(nullptr));
    }

private:
    template <typename F, typename... A>
    TypeRegistration& AddCallable(std::string name, F function, std::tuple<A...>*) {
        return Add<A...>(std::move(name), [function](T& receiver, auto&&... value) { function(receiver, value...); });
    }

    template <typename... A, typename Call>
    TypeRegistration& Add(std::string name, Call call) {
        static_assert(sizeof...(A) <= 1, "a registered method takes at most one value");
        RegisteredMethod method;
        method.name = std::move(name);
        if constexpr (sizeof...(A) == 0) {
            method.invoke = [call](Object& receiver, MethodArgument) { call(static_cast<T&>(receiver)); };
        } else {
            SetInvoke<A...>(method, call);
        }
        m_type.AddMethod(std::move(method));
        return *this;
    }

    template <typename A, typename Call>
    static void SetInvoke(RegisteredMethod& method, Call call) {
        using V = std::remove_cvref_t<A>;
        static_assert(!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>,
                      "a registered method takes its value by value or by const reference");
        method.argument = ArgumentTypeOf<V>();
        method.invoke = [call](Object& receiver, MethodArgument value) { call(static_cast<T&>(receiver), value.As<V>()); };
    }

    ComponentType& m_type;
};

} // namespace engine
