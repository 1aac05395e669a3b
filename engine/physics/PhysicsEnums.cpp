/*
 * Converts three physics enums to and from JSON strings through name tables indexed by enumerator
 * value. Writing looks the value up and reading searches for the name and casts its index back, so
 * both directions rest on one array per enum.
 */
#include "engine/physics/PhysicsEnums.h"

#include <array>
#include <string>

namespace engine {

namespace {

template <typename E, std::size_t N>
void WriteName(nlohmann::json& j, E value, const std::array<const char*, N>& names) {
    j = names.at(static_cast<std::size_t>(value));
}

template <typename E, std::size_t N>
void ReadName(const nlohmann::json& j, E& value, const std::array<const char*, N>& names, const char* what) {
    const std::string name = j.get<std::string>();
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            value = static_cast<E>(i);
            return;
        }
    }
    // Reached only when no entry matched; `value` then still holds what the caller put there.
    throw nlohmann::json::other_error::create(501, std::string("unknown ") + what + " '" + name + "'", &j);
}

// Entries must stand in the enumerators' order: Kinematic is 1 in the enum and "Kinematic" is
// entry 1 here. Swapping two names would load the wrong type without an error.
constexpr std::array<const char*, 3> BodyTypeNames{"Dynamic", "Kinematic", "Static"};
constexpr std::array<const char*, 2> DetectionNames{"Discrete", "Continuous"};
constexpr std::array<const char*, 3> SleepNames{"NeverSleep", "StartAwake", "StartAsleep"};

} // namespace

void to_json(nlohmann::json& j, RigidbodyType2D value) { WriteName(j, value, BodyTypeNames); }
void from_json(const nlohmann::json& j, RigidbodyType2D& value) { ReadName(j, value, BodyTypeNames, "body type"); }
void to_json(nlohmann::json& j, CollisionDetectionMode2D value) { WriteName(j, value, DetectionNames); }
void from_json(const nlohmann::json& j, CollisionDetectionMode2D& value) {
    ReadName(j, value, DetectionNames, "collision detection mode");
}
void to_json(nlohmann::json& j, RigidbodySleepMode2D value) { WriteName(j, value, SleepNames); }
void from_json(const nlohmann::json& j, RigidbodySleepMode2D& value) { ReadName(j, value, SleepNames, "sleep mode"); }

} // namespace engine
