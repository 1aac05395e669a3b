/*
 * Simulates short-lived particles and draws them as quads of one sprite. Update passes the frame
 * time to Simulate, which moves and removes particles, then emits new ones through Spawn; Collect
 * later turns the living ones into a draw list item. Play resets the cycle clock, the emission
 * remainder and the burst position together. The random generator starts from a fixed seed, so the
 * same settings and steps repeat the same effect.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/AssetNeeds.h"
#include "engine/core/Catalogue.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

float FloatRange::Pick(std::mt19937& rng) const {
    // Equal or reversed bounds give min without using up a random number.
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(rng);
}
void to_json(nlohmann::json& j, const FloatRange& r) { j = {r.min, r.max}; }
void from_json(const nlohmann::json& j, FloatRange& r) {
    if (j.is_number()) {
        r.min = r.max = j.get<float>();
        return;
    }
    // Throws when the value is not an array or has fewer than two elements.
    r.min = j.at(0).get<float>();
    r.max = j.at(1).get<float>();
}
void to_json(nlohmann::json& j, const ParticleBurst& b) { j = {{"time", b.time}, {"count", b.count}}; }
void from_json(const nlohmann::json& j, ParticleBurst& b) {
    b.time = j.value("time", 0.f);
    b.count = j.value("count", 10);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Play does nothing while already playing, which is why Restart stops first.
    if (m_playing) return;
    m_playing = true;
    m_time = 0;
    m_emitDebt = 0;
    m_nextBurst = 0;
}

void ParticleSystem::Stop(bool clear) {
    m_playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { m_particles.clear(); }

void ParticleSystem::Restart() {
    Stop(true);
    Play();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    // Particles over the limit are dropped: with 495 of 500 alive, a burst of 10 adds 5.
    if (static_cast<int>(m_particles.size()) >= maxParticles) return;
    const Transform* t = GetTransform();
    Vec2 up = t->Up();
    Vec2 offset{}, direction = up;
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    switch (shape) {
    case ParticleShape::Point: {
        float a = unit(m_rng) * 2 * Mathf::Pi;
        direction = {std::cos(a), std::sin(a)};
        break;
    }
    case ParticleShape::Circle: {
        float a = unit(m_rng) * 2 * Mathf::Pi;
        direction = {std::cos(a), std::sin(a)};
        // The square root spreads particles evenly over the disc's area; without it they would
        // crowd the centre. A draw of 0.25 lands at half the radius.
        offset = direction * (shapeRadius * std::sqrt(unit(m_rng)));
        break;
    }
    case ParticleShape::Cone: {
        float a = (unit(m_rng) * 2 - 1) * shapeAngle * Mathf::Deg2Rad;
        // Turns the up direction by a, which lies within shapeAngle to either side.
        direction = {up.x * std::cos(a) - up.y * std::sin(a), up.x * std::sin(a) + up.y * std::cos(a)};
        // The cone starts from a line across the up direction, reaching shapeRadius each way.
        offset = Vec2{-up.y, up.x} * ((unit(m_rng) * 2 - 1) * shapeRadius);
        break;
    }
    }
    Particle p;
    p.position = worldSpace ? t->Position().xy() + offset : t->InverseTransformPoint(t->Position() + offset).xy();
    p.velocity = direction * startSpeed.Pick(m_rng);
    // Adding the position before the inverse transform cancels the translation, leaving the
    // velocity in the object's own axes.
    if (!worldSpace) p.velocity = t->InverseTransformPoint(t->Position() + p.velocity).xy();
    p.age = 0;
    // The lower bound keeps Collect from dividing by zero when it computes age / lifetime.
    p.lifetime = std::max(0.01f, startLifetime.Pick(m_rng));
    p.size = startSize.Pick(m_rng);
    p.rotation = startRotation.Pick(m_rng);
    p.spin = angularVelocity.Pick(m_rng);
    m_particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Dead particles go before emission, so they free room under maxParticles for new ones. This
    // also runs after Stop, letting the remaining particles live out their time.
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!m_playing) return;

    float previous = m_time;
    m_time += dt;
    // Bursts are listed in time order; each fires once per cycle.
    for (; m_nextBurst < bursts.size() && bursts[m_nextBurst].time <= m_time; ++m_nextBurst) Emit(bursts[m_nextBurst].count);
    // Only the part of the step inside the cycle emits. With duration 1, a step from 0.75 to 1.25
    // counts 0.25 seconds, which at rate 10 adds 2.5 to the debt.
    float emitTime = std::min(m_time, duration) - std::min(previous, duration);
    m_emitDebt += emissionRate * std::max(0.f, emitTime);
    int count = static_cast<int>(m_emitDebt);
    // The fraction is carried over: a debt of 2.5 emits 2 and keeps 0.5, so low rates still emit
    // at high frame rates.
    m_emitDebt -= count;
    Emit(count);
    if (m_time >= duration) {
        if (looping && duration > 0) {
            // The overshoot starts the next cycle: 1.25 becomes 0.25, and bursts timed up to 0.25
            // fire again in this step. The duration test above keeps fmod from dividing by zero.
            m_time = std::fmod(m_time, duration);
            m_nextBurst = 0;
            for (; m_nextBurst < bursts.size() && bursts[m_nextBurst].time <= m_time; ++m_nextBurst) Emit(bursts[m_nextBurst].count);
        } else {
            m_playing = false;
        }
    }
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

void ParticleSystem::Collect(DrawList& list, const Affine2D& toDevice, float alpha, const PixelRect& view) {
    const Sprite* s = sprite.Get();
    if (m_particles.empty() || !s || !s->texture) return;
    // Local particles need the object's transform first, so they follow it as it moves; world
    // particles are already placed.
    Affine2D m = worldSpace ? toDevice : toDevice * GetTransform()->LocalToWorld();
    float tw = static_cast<float>(s->texture->Width()), th = static_cast<float>(s->texture->Height());
    Vec2 uvs[4] = {{s->x / tw, s->y / th},
                   {(s->x + s->width) / tw, s->y / th},
                   {(s->x + s->width) / tw, (s->y + s->height) / th},
                   {s->x / tw, (s->y + s->height) / th}};
    list.Begin(s->texture.get(), Key());
    for (const Particle& p : m_particles) {
        float life = p.age / p.lifetime;
        // With size 2 and endSize 0.5, half way through life the factor is 0.75 and the half
        // extent 0.75.
        float half = p.size * Mathf::LerpUnclamped(1.f, endSize, life) * 0.5f;
        float r = p.rotation * Mathf::Deg2Rad;
        // ay is ax turned a quarter circle, so the quad stays square; its corners follow the order
        // of uvs.
        Vec2 ax{std::cos(r) * half, std::sin(r) * half}, ay{-ax.y, ax.x};
        Vec2 corners[4] = {m.Apply(p.position - ax + ay), m.Apply(p.position + ax + ay), m.Apply(p.position + ax - ay),
                           m.Apply(p.position - ax - ay)};
        if (!Visible(corners, view)) continue;
        // The tint runs from startColor to startColor times endColor; with the default endColor,
        // alpha has halved by mid-life.
        Color c = startColor * Color::Lerp(Color::White(), endColor, life);
        list.AddQuad(corners, uvs, c.WithAlpha(c.a * alpha));
    }
}

void ParticleSystem::DeclareAssets(AssetNeeds& needs) const { needs.Sprite(sprite.Name()); }

void ParticleSystem::Fields(FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("looping", looping);
    v.Field("playOnAwake", playOnAwake);
    v.Field("startLifetime", startLifetime);
    v.Field("startSpeed", startSpeed);
    v.Field("startSize", startSize);
    v.Field("startRotation", startRotation);
    v.Field("angularVelocity", angularVelocity);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("endSize", endSize);
    v.Field("emissionRate", emissionRate);
    v.Field("bursts", bursts);
    v.Field("shape", shape);
    v.Field("shapeRadius", shapeRadius);
    v.Field("shapeAngle", shapeAngle);
    v.Field("gravity", gravity);
    v.Field("worldSpace", worldSpace);
    v.Field("useUnscaledTime", useUnscaledTime);
    v.Field("maxParticles", maxParticles);
    v.Field("sprite", sprite.NameField(), Catalogue::Sprite);
    v.Field("sortingOrder", sortingOrder);
}

} // namespace engine
