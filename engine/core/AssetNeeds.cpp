/*
 * Gathers asset names from a tree of objects, parents before children, dropping empty names and
 * keeping each name in at most one of the two sound sets.
 */
#include "engine/core/AssetNeeds.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

void AssetNeeds::Sprite(std::string name) {
    if (!name.empty()) m_sprites.insert(std::move(name));
}

void AssetNeeds::Clip(std::string name) {
    if (name.empty()) return;
    m_music.erase(name);
    m_clips.insert(std::move(name));
}

// Clip outranks Music in either order of calls.
void AssetNeeds::Music(std::string name) {
    if (!name.empty() && !m_clips.count(name)) m_music.insert(std::move(name));
}

void AssetNeeds::Collect(const GameObject& root) {
    for (const auto& component : root.Components()) component->DeclareAssets(*this);
    for (const auto& child : root.Children()) Collect(*child);
}

} // namespace engine
