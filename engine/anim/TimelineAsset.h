#pragma once

#include "engine/core/ActionList.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AnimationClip;
class AudioClip;

// A clip placed on a clip track: from `start` for `duration` seconds it shows the clip from
// `clipIn` on at `speed`; after that the track holds the clip's last pose until its next entry.
struct TimelineClip {
    std::shared_ptr<const AnimationClip> clip;
    float start = 0;
    float duration = 0;
    float clipIn = 0;
    float speed = 1;
    float End() const { return start + duration; }
};

struct TimelineSound {
    std::shared_ptr<const AudioClip> clip;
    float start = 0;
    float volume = 1;
};

// A key of an event track: it runs its action calls (targets are paths from the timeline's object)
// and code hears its name through the timeline's onEvent.
struct TimelineEventKey {
    float time = 0;
    std::string name;
    ActionList actions;
};

// One track of a timeline, bound to the object at `target` below the timeline's own object.
struct TimelineTrack {
    enum class Kind {
        Clip,    // animation clips on the target
        Active,  // the target is active within the spans and inactive outside them
        Audio,   // sounds played through the target's audio source (one is added when it has none)
        Event    // keys that run action calls and are heard by code through the timeline's onEvent
    };
    Kind kind = Kind::Clip;
    std::string target = ".";
    std::vector<TimelineClip> clips;                  // by start
    std::vector<std::pair<float, float>> spans;       // [start, end)
    std::vector<TimelineSound> sounds;                // by start
    std::vector<TimelineEventKey> keys;               // by time
};

// A sequence of tracks over time: content (content/anim/timelines/<name>.json, format in
// docs/anim.md) that a Timeline component plays on the objects below it.
class TimelineAsset {
public:
    using ClipLookup = std::function<std::shared_ptr<const AnimationClip>(const std::string&)>;
    using SoundLookup = std::function<std::shared_ptr<const AudioClip>(const std::string&)>;

    // Throws std::runtime_error naming the track, entry and field at fault.
    static std::shared_ptr<TimelineAsset> Parse(std::string name, const nlohmann::json& document, const ClipLookup& clips,
                                                const SoundLookup& sounds);

    const std::string& Name() const { return m_name; }
    // The given duration, or the end of the last entry of any track.
    float Duration() const { return m_duration; }
    const std::vector<TimelineTrack>& Tracks() const { return m_tracks; }

private:
    std::string m_name;
    float m_duration = 0;
    std::vector<TimelineTrack> m_tracks;
};

} // namespace engine
