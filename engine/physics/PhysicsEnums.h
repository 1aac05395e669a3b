#pragma once

#include <nlohmann/json.hpp>

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class CollisionDetectionMode2D { Discrete, Continuous };
enum class RigidbodySleepMode2D { NeverSleep, StartAwake, StartAsleep };
// Force: applied over the next step. Impulse: an instant change of momentum.
enum class ForceMode2D { Force, Impulse };

// Content files name these by their names ("Kinematic"); unknown names are errors.
void to_json(nlohmann::json& j, RigidbodyType2D value);
void from_json(const nlohmann::json& j, RigidbodyType2D& value);
void to_json(nlohmann::json& j, CollisionDetectionMode2D value);
void from_json(const nlohmann::json& j, CollisionDetectionMode2D& value);
void to_json(nlohmann::json& j, RigidbodySleepMode2D value);
void from_json(const nlohmann::json& j, RigidbodySleepMode2D& value);

} // namespace engine
