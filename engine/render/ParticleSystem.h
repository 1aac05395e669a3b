#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"

#include <nlohmann/json.hpp>

#include <random>
#include <vector>

namespace engine {

// A value drawn uniformly between two bounds for each new particle.
struct FloatRange {
    float min = 0, max = 0;
    float Pick(std::mt19937& rng) const;
};
void to_json(nlohmann::json& j, const FloatRange& r);
void from_json(const nlohmann::json& j, FloatRange& r);  // a number or [min, max]

struct ParticleBurst {
    float time = 0;
    int count = 10;
};
void to_json(nlohmann::json& j, const ParticleBurst& b);
void from_json(const nlohmann::json& j, ParticleBurst& b);

enum class ParticleShape { Point, Circle, Cone };
NLOHMANN_JSON_SERIALIZE_ENUM(ParticleShape, {{ParticleShape::Point, "Point"}, {ParticleShape::Circle, "Circle"}, {ParticleShape::Cone, "Cone"}})

// A small particle effect: emission over time and in bursts, each particle with a lifetime, speed,
// size and colour that change over its life. Play, Stop, Clear and Restart; one cycle lasts `duration`.
class ParticleSystem : public Renderer {
public:
    float duration = 1;
    bool looping = true;
    bool playOnAwake = true;
    FloatRange startLifetime{1, 1};
    FloatRange startSpeed{2, 2};
    FloatRange startSize{0.3f, 0.3f};
    FloatRange startRotation{0, 0};
    FloatRange angularVelocity{0, 0};
    Color startColor = Color::White();
    Color endColor = Color(1, 1, 1, 0);     // colour at the end of life (multiplied with startColor)
    float endSize = 1;                      // size at the end of life, as a factor of the start size
    float emissionRate = 10;                // particles per second
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0;                  // circle: emission radius
    float shapeAngle = 25;                  // cone: half angle around the object's up direction
    Vec2 gravity{};                         // world units per second squared
    bool worldSpace = true;
    bool useUnscaledTime = false;
    int maxParticles = 500;
    SpriteHandle sprite{SpriteLibrary::ParticleSprite};

    void Play();
    // Stops emitting; with `clear`, living particles go too.
    void Stop(bool clear = false);
    void Clear();
    void Restart();
    void Emit(int count);
    bool IsPlaying() const { return m_playing; }
    // Playing, or particles still alive.
    bool IsAlive() const { return m_playing || !m_particles.empty(); }
    std::size_t ParticleCount() const { return m_particles.size(); }
    float Time() const { return m_time; }
    // Advances the effect by `dt` seconds (what Update does each frame).
    void Simulate(float dt);

    void Awake() override;
    void Update() override;
    void Collect(DrawList& list, const Affine2D& toDevice, float alpha, const PixelRect& view) override;
    void Fields(FieldVisitor& v) override;
    void DeclareAssets(AssetNeeds& needs) const override;

private:
    struct Particle {
        Vec2 position, velocity;
        float age, lifetime, size, rotation, spin;
    };
    void Spawn();

    std::vector<Particle> m_particles;
    std::mt19937 m_rng{0x5eed};
    bool m_playing = false;
    float m_time = 0;
    float m_emitDebt = 0;
    std::size_t m_nextBurst = 0;
};

} // namespace engine
