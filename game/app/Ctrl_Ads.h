#pragma once

#include "game/app/AdInfo.h"

#include "engine/core/Behaviour.h"

#include <functional>

// The rewarded-advertising controller. Until the advertising layer is wired no placement is ever
// ready, so callers take their no-ad path.
class Ctrl_Ads : public engine::Behaviour {
public:
    bool IsContentReady(AdInfo ads) const;
    // Shows the placement and calls back when it is closed; nothing (and no callback) when not ready.
    void OnShow(AdInfo ads, std::function<void()> callback);
};
