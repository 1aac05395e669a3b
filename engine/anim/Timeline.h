#pragma once

#include "engine/anim/AnimatedBehaviour.h"
#include "engine/anim/ClipBinding.h"
#include "engine/core/ActionList.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioSource;
class GameObject;
class TimelineAsset;

// Plays a timeline asset on the objects below this one: clips on their targets, active spans,
// sounds and event keys. Event keys and sounds fire once as play time passes them, in time order
// across tracks, also when a frame skips over them; a jump with SetTime passes none. The end is
// raised when play reaches the timeline's duration (on every pass when looping); without `loop`
// the timeline then stops, holding its last state.
class Timeline : public AnimatedBehaviour {
public:
    std::shared_ptr<const TimelineAsset> timeline;
    bool playOnAwake = true;  // starts from the beginning whenever enabled
    bool loop = false;
    float speed = 1;
    Event<const std::string&> onEvent;  // named keys of event tracks
    ActionList onEndActions;            // content's "onEnd", run with onEnd
    Event<> onEnd;

    // Plays on from where it is (from the start once it has ended or been stopped).
    void Play();
    void Pause();
    // Ends play and rewinds to the start; sounds it started stop.
    void Stop();
    bool IsPlaying() const { return m_playing; }
    double Time() const { return m_time; }
    // Jumps to `seconds` (within the duration) and shows it, passing no keys on the way.
    void SetTime(double seconds);
    double Duration() const;
    // Finds the tracks' targets again (after objects below were added or replaced; a new asset
    // is bound by itself).
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;
    void Advance(float seconds) override;
    void Fields(FieldVisitor& v) override;

private:
    struct BoundTrack {
        Ref<GameObject> target;
        std::vector<ClipBinding> clips;  // per entry of a clip track
        // Per key of an event track; shared, so that a call that rebinds cannot pull a list away.
        std::shared_ptr<const std::vector<ActionList>> keys;
    };

    // Fires the keys and sounds in (from, to]; false when a listener stopped, restarted or moved play.
    bool Pass(double from, double to);
    void Show(double time);
    void PlaySound(BoundTrack& bound, const struct TimelineSound& sound);
    void RaiseEnd();

    void BindIfChanged();

    std::vector<BoundTrack> m_bound;
    std::shared_ptr<const TimelineAsset> m_boundAsset;  // the asset m_bound was made for
    std::vector<Ref<AudioSource>> m_sounding;
    double m_time = 0;
    bool m_playing = false;
    bool m_atStart = true;
    unsigned m_moves = 0;  // grows whenever play is started, stopped or moved from outside a step
};

} // namespace engine
