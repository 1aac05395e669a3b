#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Object;

// Something a clip can drive, named "<Component>.<property>" ("Transform.localScale",
// "CanvasGroup.alpha", "GameObject.active"). Float properties have one to four channels; a single
// channel is named by a suffix (".x", ".y", ".z" or ".r", ".g", ".b", ".a"). Sprite properties take
// sprite names. Held properties (flags) never blend: each key holds until the next.
struct AnimatedProperty {
    std::string name;
    int channels = 1;  // 0 for a sprite property
    bool held = false;
    // The object the property lives on: the component of the type on `target`, or `target` itself.
    std::function<Object*(GameObject* target)> find;
    std::function<void(Object*, float* out)> get;
    std::function<void(Object*, const float* in)> set;
    std::function<void(Object*, const std::string& sprite)> setSprite;

    bool IsSprite() const { return channels == 0; }
};

// Every animatable property by name. The engine's own are there from the start; other modules may add theirs.
class AnimatedProperties {
public:
    static AnimatedProperties& Instance();

    void Register(AnimatedProperty property);
    // Null when there is no such property.
    const AnimatedProperty* Find(std::string_view name) const;

    // A float property of component type T with `channels` values behind a getter and a setter.
    template <typename T>
    void RegisterFloats(const std::string& name, int channels, std::function<void(T&, float*)> get,
                        std::function<void(T&, const float*)> set, bool held = false);
    template <typename T>
    void RegisterSprite(const std::string& name, std::function<void(T&, const std::string&)> set);

private:
    AnimatedProperties();
    template <typename T>
    static std::function<Object*(GameObject*)> Finder();

    std::map<std::string, AnimatedProperty, std::less<>> m_properties;
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <typename T>
std::function<Object*(GameObject*)> AnimatedProperties::Finder() {
    if constexpr (std::is_same_v<T, GameObject>) return [](GameObject* target) -> Object* { return target; };
    else return [](GameObject* target) -> Object* { return target->GetComponent<T>(); };
}

template <typename T>
void AnimatedProperties::RegisterFloats(const std::string& name, int channels, std::function<void(T&, float*)> get,
                                        std::function<void(T&, const float*)> set, bool held) {
    AnimatedProperty p;
    p.name = name;
    p.channels = channels;
    p.held = held;
    p.find = Finder<T>();
    p.get = [get = std::move(get)](Object* o, float* out) { get(*static_cast<T*>(o), out); };
    p.set = [set = std::move(set)](Object* o, const float* in) { set(*static_cast<T*>(o), in); };
    Register(std::move(p));
}

template <typename T>
void AnimatedProperties::RegisterSprite(const std::string& name, std::function<void(T&, const std::string&)> set) {
    AnimatedProperty p;
    p.name = name;
    p.channels = 0;
    p.held = true;
    p.find = Finder<T>();
    p.setSprite = [set = std::move(set)](Object* o, const std::string& sprite) { set(*static_cast<T*>(o), sprite); };
    Register(std::move(p));
}

} // namespace engine
