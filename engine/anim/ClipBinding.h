#pragma once

#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace engine {

class AnimationClip;
class GameObject;

// A clip's tracks found on the objects below the one that plays it. Targets are looked up once;
// a track whose object or component is missing (or gone) is skipped. Rebind after changing the tree.
class ClipBinding {
public:
    ClipBinding() = default;
    ClipBinding(std::shared_ptr<const AnimationClip> clip, GameObject* root);

    const std::shared_ptr<const AnimationClip>& Clip() const { return m_clip; }
    explicit operator bool() const { return m_clip != nullptr; }
    // Shows the clip at `clipTime` seconds of clip time (already wrapped).
    void Sample(float clipTime) const;

private:
    std::shared_ptr<const AnimationClip> m_clip;
    std::vector<Ref<Object>> m_targets;  // one per track
};

} // namespace engine
