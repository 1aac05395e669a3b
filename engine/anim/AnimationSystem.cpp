/*
 * Keeps the list of enabled players and moves each one on in every animation pass. A player stores
 * its own index in the list, so joining and leaving need no search. Leaving only empties the slot,
 * and the next pass closes the gaps before it advances anyone.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/AnimatedBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
AnimationSystem* g_current = nullptr;
}

AnimationSystem::AnimationSystem() { g_current = this; }

AnimationSystem::~AnimationSystem() {
    // Players may outlive the system, so their slots are cleared; otherwise Add on a later system
    // would take them for players already listed.
    for (AnimatedBehaviour* player : m_players)
        if (player) player->m_slot = AnimatedBehaviour::kNoSlot;
    if (g_current == this) g_current = nullptr;
}

AnimationSystem* AnimationSystem::Current() { return g_current; }

AnimationSystem* AnimationSystem::Instance() {
    Engine* engine = Engine::Instance();
    if (!engine) return nullptr;
    if (auto* system = engine->GetSystem<AnimationSystem>()) return system;
    return &engine->AddSystem<AnimationSystem>();
}

void AnimationSystem::Add(AnimatedBehaviour* player) {
    if (player->m_slot != AnimatedBehaviour::kNoSlot) return;
    player->m_slot = m_players.size();
    m_players.push_back(player);
}

void AnimationSystem::Remove(AnimatedBehaviour* player) {
    std::size_t slot = player->m_slot;
    if (slot >= m_players.size() || m_players[slot] != player) return;
    // The slot is emptied, not erased, because an event inside OnAnimate can disable a player, and
    // erasing would shift the ones still to be advanced.
    m_players[slot] = nullptr;
    player->m_slot = AnimatedBehaviour::kNoSlot;
    ++m_holes;
}

void AnimationSystem::OnAnimate() {
    const float scaled = Time::DeltaTime(), unscaled = Time::UnscaledDeltaTime();
    Compact();
    // Players enabled during the pass (by an event) start next frame.
    const std::size_t count = m_players.size();
    // Indexing stays valid when an event adds a player and the vector reallocates; iterators would
    // not.
    for (std::size_t i = 0; i < count; ++i) {
        AnimatedBehaviour* player = m_players[i];
        if (player) player->Advance(player->unscaledTime ? unscaled : scaled);
    }
}

void AnimationSystem::Compact() {
    if (m_holes == 0) return;
    std::size_t out = 0;
    for (AnimatedBehaviour* player : m_players) {
        if (!player) continue;
        // The stored slot must follow the move: with [A, null, C], C goes from slot 2 to 1.
        player->m_slot = out;
        m_players[out++] = player;
    }
    m_players.resize(out);
    m_holes = 0;
}

} // namespace engine
