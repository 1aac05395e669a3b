#pragma once

#include "game/app/AdInfo.h"

#include "engine/core/Behaviour.h"

#include <functional>

// Rewarded ads. The interface only, until the ad layer lands: no placement is ever ready.
class Ctrl_Ads : public engine::Behaviour {
public:
    // Told whether the ad was watched; every OnShow that shows ends in exactly one call.
    using ShowCallback = std::function<void(bool shown)>;

    bool IsContentReady(AdInfo ads) const;
    // Shows the placement when it is ready; otherwise nothing happens and the callback is not called.
    void OnShow(AdInfo ads, ShowCallback callback);
};
