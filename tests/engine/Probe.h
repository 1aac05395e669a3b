#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

// A component with a field of every kind content can set, for the template and scene tests.
namespace probe {

enum class Mood { Calm, Angry };

struct Stats {
    int hp = 1;
    std::string label;
    bool operator==(const Stats&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Stats, hp, label)

class Probe : public engine::Behaviour {
public:
    bool flag = false;
    int count = 0;
    std::int64_t big = 0;
    float speed = 0;
    std::string label;
    Mood mood = Mood::Calm;
    engine::Vec2 offset;
    engine::Vec3 point;
    engine::Color tint;
    std::vector<int> numbers;
    Stats stats;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Probe> buddy;
    std::vector<engine::Ref<engine::Transform>> markers;

    // What Awake saw: fields must be set and the whole file's objects must exist by then.
    float speedInAwake = -1;
    bool targetInAwake = false;
    std::string foundInAwake;
    std::string findInAwake;  // a name to look up with GameObject::Find during Awake

    void Awake() override {
        speedInAwake = speed;
        targetInAwake = static_cast<bool>(target);
        if (!findInAwake.empty()) foundInAwake = engine::GameObject::Find(findInAwake) ? "found" : "missing";
    }

    void Fields(engine::FieldVisitor& v) override {
        v.Field("flag", flag);
        v.Field("count", count);
        v.Field("big", big);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("mood", mood);
        v.Field("offset", offset);
        v.Field("point", point);
        v.Field("tint", tint);
        v.Field("numbers", numbers);
        v.Field("stats", stats);
        v.Field("target", target);
        v.Field("buddy", buddy);
        v.Field("markers", markers);
        v.Field("findInAwake", findInAwake);
    }
};

// A component without per-frame hooks.
class Marker : public engine::Component {};

inline void RegisterProbeComponents() {
    engine::ComponentRegistry::Instance().Register<Probe>("Probe");
    engine::ComponentRegistry::Instance().Register<Marker>("Marker");
}

} // namespace probe
