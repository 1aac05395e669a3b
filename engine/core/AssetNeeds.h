#pragma once

#include <set>
#include <string>

namespace engine {

class GameObject;

// The pictures and sounds some content will need, gathered ahead (when a scene loads, when a story
// script loads) so that they are made on the workers before anything waits for them. Components
// say what they need in DeclareAssets.
class AssetNeeds {
public:
    void Sprite(std::string name);
    // A sound kept in memory while the content is loaded (a source's clip, effects).
    void Clip(std::string name);
    // A long piece played now and then: made ready on disk, and in memory only while it plays.
    void Music(std::string name);

    // What every component of the tree declares, inactive ones too (they may wake later).
    void Collect(const GameObject& root);

    const std::set<std::string>& Sprites() const { return m_sprites; }
    const std::set<std::string>& Clips() const { return m_clips; }
    const std::set<std::string>& MusicClips() const { return m_music; }
    bool Empty() const { return m_sprites.empty() && m_clips.empty() && m_music.empty(); }

private:
    std::set<std::string> m_sprites;
    std::set<std::string> m_clips;
    std::set<std::string> m_music;
};

} // namespace engine
