#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/ActionList.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AnimatedProperty;

// How play time maps to clip time: play once and hold the end, repeat, or run back and forth.
enum class WrapMode { Once, Loop, PingPong };
NLOHMANN_JSON_SERIALIZE_ENUM(WrapMode, {{WrapMode::Once, "Once"}, {WrapMode::Loop, "Loop"}, {WrapMode::PingPong, "PingPong"}})

// A point in a clip: it runs its action calls (targets are paths from the player's object) and
// code hears its name through the player's onEvent.
struct AnimationEvent {
    float time = 0;
    std::string name;
    ActionList actions;
};

// One property of one object below the player, driven over the clip.
struct AnimationTrack {
    std::string path;      // from the player's object: "." itself, "Panel/Icon" a descendant
    std::string property;  // as written: "Transform.localScale", "Graphic.color.a"
    const AnimatedProperty* binding = nullptr;
    int channel = -1;      // a single channel of the property, or -1 for all of them
    AnimationCurve curve;  // float properties
    std::vector<std::pair<float, std::string>> sprites;  // sprite properties: from each time on, this sprite
};

// Keyframe curves over time for properties of an object and its descendants, with event keys.
// Clips are content (content/anim/clips/<name>.json, format in docs/anim.md) and shared read-only.
class AnimationClip {
public:
    // Reads a clip document; throws std::runtime_error naming the track, key and field at fault.
    static std::shared_ptr<AnimationClip> Parse(std::string name, const nlohmann::json& document);

    const std::string& Name() const { return m_name; }
    float Length() const { return m_length; }
    WrapMode Wrap() const { return m_wrap; }
    const std::vector<AnimationTrack>& Tracks() const { return m_tracks; }
    const std::vector<AnimationEvent>& Events() const { return m_events; }

    // The clip time shown `playTime` seconds after the start.
    float LocalTime(double playTime) const;
    // A clip that plays once has ended when play time reaches its length; the others never end.
    bool HasEnded(double playTime) const { return m_wrap == WrapMode::Once && playTime >= m_length; }

    // Calls `fn(const AnimationEvent&)` for every event key that play time passes going from `from`
    // (exclusive) to `to` (inclusive), pass by pass, so each key fires once per pass however long the
    // step. A negative `from` stands for the start and includes the keys at time 0.
    template <typename F>
    void ForEachEvent(double from, double to, F&& fn) const;

private:
    std::string m_name;
    float m_length = 0;
    WrapMode m_wrap = WrapMode::Once;
    std::vector<AnimationTrack> m_tracks;
    std::vector<AnimationEvent> m_events;  // by time
};

template <typename F>
void AnimationClip::ForEachEvent(double from, double to, F&& fn) const {
    if (m_events.empty() || !(to > from)) return;
    const double length = m_length;
    if (m_wrap == WrapMode::Once || length <= 0) {
        for (const AnimationEvent& e : m_events)
            if (e.time > from && e.time <= to && e.time <= length) fn(e);
        return;
    }
    // Passes are [k·length, (k+1)·length]; a ping-pong pass with odd k runs backwards.
    constexpr long kMaxPasses = 1000;
    long first = static_cast<long>(std::max(0.0, from) / length);
    long last = static_cast<long>(to / length);
    if (last - first > kMaxPasses) first = last - kMaxPasses;
    for (long pass = first; pass <= last; ++pass) {
        const double base = pass * length;
        const bool backwards = m_wrap == WrapMode::PingPong && pass % 2 == 1;
        const std::size_t count = m_events.size();
        for (std::size_t i = 0; i < count; ++i) {
            const AnimationEvent& e = m_events[backwards ? count - 1 - i : i];
            double at = base + (backwards ? length - e.time : e.time);
            if (at > from && at <= to) fn(e);
        }
    }
}

} // namespace engine
