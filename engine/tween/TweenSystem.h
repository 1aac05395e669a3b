#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/tween/TweenHandle.h"

#include <memory>
#include <vector>

namespace engine {

class Object;

// Runs the tweens after LateUpdate each frame, on scaled or real frame time.
class TweenSystem final : public EngineSystem {
public:
    // The running engine's tween system, added on first use; null without an engine.
    static TweenSystem* Instance();

    TweenHandle Add(std::shared_ptr<Tween> tween);
    // Ends every tween of the target (jumping to their ends first with `complete`); says how many.
    int Kill(const Object* target, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(const Object* target) const;
    std::size_t ActiveCount() const;

    void OnAfterLateUpdate() override;

private:
    std::vector<std::shared_ptr<Tween>> m_tweens;
};

} // namespace engine
