#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Vec2.h"

#include <box2d/box2d.h>

namespace engine {

// World units per Box2D metre. Box2D moves a body at most b2_maxTranslation (2 m) in one step.
// The flight game's speeds are tens to hundreds of units per second (screens scroll at 50-90,
// loosened obstacles are pushed at 50 and fall ever faster), so at 20 units per metre and 0.02 s
// steps a body may reach 40 units per step (2,000 units/s) before Box2D clamps it, while the
// game's shapes (2 to 40 units) stay within Box2D's preferred 0.1-2 m. Position moves that are
// longer than one step allows teleport instead (see PhysicsBody::BeginStep).
inline constexpr float UnitsPerMeter = 20.f;

inline b2Vec2 ToMeters(Vec2 v) { return {v.x / UnitsPerMeter, v.y / UnitsPerMeter}; }
inline Vec2 ToUnits(const b2Vec2& v) { return {v.x * UnitsPerMeter, v.y * UnitsPerMeter}; }
inline float ToMeters(float length) { return length / UnitsPerMeter; }
inline float ToUnits(float length) { return length * UnitsPerMeter; }
// Torques and angular impulses carry a squared length.
inline constexpr float TorqueToBox2D = 1.f / (UnitsPerMeter * UnitsPerMeter);

} // namespace engine
