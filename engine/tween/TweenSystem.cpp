/*
 * Holds the started tweens in one list and moves them on once per frame. Add appends a tween and
 * returns a handle that shares it. Killing a tween leaves it in the list, and the frame pass drops
 * ended ones when it is done, so the queries have to test IsActive.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

TweenSystem* TweenSystem::Instance() {
    Engine* engine = Engine::Instance();
    if (!engine) return nullptr;
    if (auto* system = engine->GetSystem<TweenSystem>()) return system;
    return &engine->AddSystem<TweenSystem>();
}

TweenHandle TweenSystem::Add(std::shared_ptr<Tween> tween) {
    m_tweens.push_back(tween);
    return TweenHandle(std::move(tween));
}

int TweenSystem::Kill(const Object* target, bool complete) {
    int count = 0;
    // On a copy: onComplete callbacks may start or kill tweens.
    auto tweens = m_tweens;
    for (auto& tween : tweens) {
        // Tested when its turn comes, since the callback of an earlier tween may have ended this
        // one; it is then not counted.
        if (tween->IsActive() && tween->HasTarget(target)) {
            tween->Kill(complete);
            ++count;
        }
    }
    return count;
}

void TweenSystem::KillAll(bool complete) {
    // A copy here too, so tweens that callbacks start meanwhile are left running.
    auto tweens = m_tweens;
    for (auto& tween : tweens) tween->Kill(complete);
}

bool TweenSystem::IsTweening(const Object* target) const {
    return std::any_of(m_tweens.begin(), m_tweens.end(),
                       [&](const auto& tween) { return tween->IsActive() && tween->HasTarget(target); });
}

std::size_t TweenSystem::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& tween) { return tween->IsActive(); }));
}

void TweenSystem::OnAfterLateUpdate() {
    // Tweens started by callbacks during this pass begin next frame.
    const std::size_t count = m_tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The local shared pointer stays valid if a callback adds a tween and the vector
        // reallocates.
        std::shared_ptr<Tween> tween = m_tweens[i];
        tween->Advance(tween->unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime());
    }
    // Erasing waits for the end of the loop, as it would shift the indices.
    std::erase_if(m_tweens, [](const auto& tween) { return !tween->IsActive(); });
}

} // namespace engine
