/*
 * Connects a shared clip to one object tree. The constructor resolves every track path and event
 * call once; after that, Sample writes the tracks' values to the targets found, and RunEvent
 * invokes a key's calls. Targets and event lists run parallel to the clip's tracks and events, so
 * one index serves both.
 */
#include "engine/anim/ClipBinding.h"

#include "engine/anim/AnimatedProperty.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/EventActions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PathRoot.h"

#include <algorithm>

namespace engine {

ClipBinding::ClipBinding(std::shared_ptr<const AnimationClip> clip, GameObject* root) : m_clip(std::move(clip)) {
    if (!m_clip || !root) return;
    PathRoot paths = PathRoot::OfObject(root);
    m_targets.reserve(m_clip->Tracks().size());
    for (const AnimationTrack& track : m_clip->Tracks()) {
        GameObject* object = paths.Resolve(track.path);
        Object* target = object ? track.binding->find(object) : nullptr;
        if (!target)
            Log::Debug("clip {} on {}: no {} at '{}'", m_clip->Name(), root->Path(), track.property, track.path);
        // A target that was not found is stored as well, to keep later targets in line with their
        // tracks.
        m_targets.emplace_back(target);
    }
    auto events = std::make_shared<std::vector<ActionList>>();
    for (const AnimationEvent& event : m_clip->Events())
        events->push_back(EventActions::Bind(event.actions, root, "clip " + m_clip->Name()));
    m_events = std::move(events);
}

void ClipBinding::RunEvent(const AnimationEvent& event) const {
    if (!m_clip || !m_events || m_clip->Events().empty()) return;
    // The index comes from the key's address, so the event must be a reference into this clip's
    // own list, never a copy.
    std::size_t index = static_cast<std::size_t>(&event - m_clip->Events().data());
    std::shared_ptr<const std::vector<ActionList>> events = m_events;
    if (index < events->size()) (*events)[index].Invoke();
}

void ClipBinding::Sample(float clipTime) const {
    if (!m_clip) return;
    const auto& tracks = m_clip->Tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        Object* target = m_targets[i].Get();
        if (!target) continue;
        const AnimationTrack& track = tracks[i];
        const AnimatedProperty& property = *track.binding;
        if (property.IsSprite()) {
            // Finds the first key after the time and steps back one: with keys at 0, 0.1 and 0.2,
            // time 0.15 shows the one at 0.1. Before the first key, the first sprite is shown.
            auto next = std::upper_bound(track.sprites.begin(), track.sprites.end(), clipTime,
                                         [](float t, const auto& key) { return t < key.first; });
            property.setSprite(target, next == track.sprites.begin() ? next->second : (next - 1)->second);
            continue;
        }
        float values[AnimationCurve::kMaxChannels];
        if (track.channel < 0) {
            track.curve.Evaluate(clipTime, values);
        } else {
            // A track for a single channel reads the whole value, replaces its part and writes it
            // back, so the other channels keep what another track or the game gave them.
            property.get(target, values);
            values[track.channel] = track.curve.Evaluate(clipTime);
        }
        property.set(target, values);
    }
}

} // namespace engine
