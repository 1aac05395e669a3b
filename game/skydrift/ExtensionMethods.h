#pragma once

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

#include <cstddef>
#include <vector>

namespace engine {
class GameObject;
class Rigidbody2D;
} // namespace engine

namespace Skydrift::ExtensionMethods {

// A world position as design pixels on the game canvas (origin at its bottom-left corner): the
// world's y runs to the right and its x downwards from the screen's middle.
engine::Vec2 ToUiValue(float x, float y);
inline engine::Vec2 ToUiValue(engine::Vec3 world) { return ToUiValue(world.x, world.y); }

// Stops (or restores) collisions between the colliders of every pair of the bodies. Pairs are
// only set up from three bodies on: two welded bodies keep touching each other.
void IgnoreCollisionForAll(const std::vector<engine::Rigidbody2D*>& bodies, bool ignore);

// The pieces every obstacle needs: the obstacle layer (walls stay on theirs), a body, a sprite
// renderer and a polygon collider, each added only where missing.
void CommonComponents(engine::GameObject* obj);
// An obstacle's pieces and its enemy behaviour.
void AddObstacleComponents(engine::GameObject* obj);

// An impulse away from the centre: twice the force at the centre, the force itself at the radius
// and beyond it.
void AddExplosionForce(engine::Rigidbody2D* body, float explosionForce, engine::Vec3 explosionPosition, float explosionRadius);

// Every k-element combination of the items, in lexicographic order of their positions; none when
// there are fewer than k items.
template <typename T>
std::vector<std::vector<T>> GetCombinations(const std::vector<T>& items, std::size_t k) {
    std::vector<std::vector<T>> result;
    if (k == 0 || items.size() < k) return result;
    std::vector<std::size_t> current(k);
    for (std::size_t i = 0; i < k; ++i) current[i] = i;
    while (true) {
        auto& combination = result.emplace_back();
        for (std::size_t index : current) combination.push_back(items[index]);
        // The rightmost position that can still move on, then the ones after it packed behind it.
        std::size_t i = k;
        while (i > 0 && current[i - 1] == items.size() - k + (i - 1)) --i;
        if (i == 0) return result;
        ++current[i - 1];
        for (std::size_t j = i; j < k; ++j) current[j] = current[j - 1] + 1;
    }
}

} // namespace Skydrift::ExtensionMethods
