/*
 * Plays one clip at a time by moving a play time forward and sampling the clip through a binding
 * to this object. Play() binds the clip and shows its first pose at once; each Advance() then
 * fires the events it passed before it writes the new pose. Event handlers may stop, restart or
 * disable the player, so Advance() checks for that after each event.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"

namespace engine {

// The default clip is tried first, then the list in order, so the first match wins when names
// repeat.
std::shared_ptr<const AnimationClip> Animation::Find(std::string_view clipName) const {
    if (clip && clip->Name() == clipName) return clip;
    for (const auto& c : clips)
        if (c && c->Name() == clipName) return c;
    return nullptr;
}

bool Animation::Play() { return clip && Play(clip->Name()); }

bool Animation::Play(std::string_view clipName) {
    auto found = Find(clipName);
    if (!found) {
        Log::Warn("animation on {}: no clip '{}'", GetGameObject()->Path(), clipName);
        return false;
    }
    if (m_binding.Clip() != found) m_binding = ClipBinding(found, GetGameObject());
    m_time = 0;
    m_atStart = true;
    m_playing = true;
    ++m_plays;
    m_binding.Sample(0);
    return true;
}

void Animation::Stop() { m_playing = false; }

bool Animation::IsPlaying(std::string_view clipName) const {
    return m_playing && m_binding.Clip() && m_binding.Clip()->Name() == clipName;
}

void Animation::Advance(float seconds) {
    if (!m_playing) return;
    // Holds its own reference, because an event handler may play another clip and replace the
    // binding during this step.
    const std::shared_ptr<const AnimationClip> current = m_binding.Clip();
    // The first step after Play() starts from -1 so that events at time 0 fire; later steps
    // exclude their starting time, so no key fires twice.
    const double from = m_atStart ? -1.0 : m_time;
    m_time = std::max(0.0, m_time + static_cast<double>(seconds) * speed);
    m_atStart = false;
    const unsigned plays = m_plays;
    bool moved = false;
    current->ForEachEvent(from, m_time, [&](const AnimationEvent& e) {
        // ForEachEvent can't be cut short, so the remaining events are skipped here once a handler
        // has changed playback.
        if (moved) return;
        m_binding.RunEvent(e);
        if (!e.name.empty() && IsActiveAndEnabled()) onEvent.Raise(e.name);
        moved = plays != m_plays || !m_playing || !IsActiveAndEnabled();
    });
    if (moved) return;
    m_binding.Sample(current->LocalTime(m_time));
    // Playing is switched off before the handlers run, so one that calls Play() again keeps its
    // new playback.
    if (current->HasEnded(m_time)) {
        m_playing = false;
        onFinished.Raise(current->Name());
    }
}

void Animation::OnEnable() {
    AnimatedBehaviour::OnEnable();
    if (playAutomatically && clip) Play();
}

void Animation::OnDisable() {
    AnimatedBehaviour::OnDisable();
    m_playing = false;
}

void Animation::Fields(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("clips", clips);
    v.Field("playAutomatically", playAutomatically);
    v.Field("speed", speed);
    v.Field("unscaledTime", unscaledTime);
}

} // namespace engine
