#pragma once

#include "engine/core/ActionList.h"
#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace engine {

class AnimationClip;
class GameObject;
struct AnimationEvent;

// A clip's tracks and event calls found on the objects below the one that plays it. Targets are
// looked up once; a track whose object or component is missing (or gone) is skipped. Rebind after
// changing the tree.
class ClipBinding {
public:
    ClipBinding() = default;
    ClipBinding(std::shared_ptr<const AnimationClip> clip, GameObject* root);

    const std::shared_ptr<const AnimationClip>& Clip() const { return m_clip; }
    explicit operator bool() const { return m_clip != nullptr; }
    // Shows the clip at `clipTime` seconds of clip time (already wrapped).
    void Sample(float clipTime) const;
    // Runs the calls of one of the clip's event keys.
    void RunEvent(const AnimationEvent& event) const;

private:
    std::shared_ptr<const AnimationClip> m_clip;
    std::vector<Ref<Object>> m_targets;  // one per track
    // One per event key; shared, so that a call that replaces this binding cannot pull its list away.
    std::shared_ptr<const std::vector<ActionList>> m_events;
};

} // namespace engine
