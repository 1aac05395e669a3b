#pragma once

#include "engine/anim/AnimatedBehaviour.h"
#include "engine/anim/ClipBinding.h"
#include "engine/core/Event.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationClip;

// The simple clip player: plays one of its clips by name on this object and the objects below it,
// without states. A clip that plays once stops at its end and holds its last pose; looping and
// ping-pong clips play until stopped.
class Animation : public AnimatedBehaviour {
public:
    std::shared_ptr<const AnimationClip> clip;                // the default clip
    std::vector<std::shared_ptr<const AnimationClip>> clips;  // the others it may play
    bool playAutomatically = true;                            // plays the default clip whenever enabled
    float speed = 1;
    Event<const std::string&> onEvent;     // named event keys
    Event<const std::string&> onFinished;  // a clip that plays once reached its end (its name)

    // From the start; false when there is no such clip.
    bool Play();
    bool Play(std::string_view clipName);
    void Stop();
    bool IsPlaying() const { return m_playing; }
    bool IsPlaying(std::string_view clipName) const;
    // The clip last played, or null.
    const AnimationClip* CurrentClip() const { return m_binding.Clip().get(); }
    // Seconds since the clip started (at its speed).
    double PlayTime() const { return m_time; }

    void OnEnable() override;
    void OnDisable() override;
    void Advance(float seconds) override;
    void Fields(FieldVisitor& v) override;

private:
    std::shared_ptr<const AnimationClip> Find(std::string_view clipName) const;

    ClipBinding m_binding;
    double m_time = 0;
    bool m_playing = false;
    bool m_atStart = true;
    unsigned m_plays = 0;  // grows on every Play, so that a step can tell an event restarted it
};

} // namespace engine
