#pragma once

#include "game/app/AdInfo.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AdPlacement;
class AdService;
} // namespace engine

// Rewarded ads: connects to the ad service once, keeps one placement per AdInfo preloaded, says
// whether one is ready and shows it. Callers grant rewards in their callback, which says whether the
// ad was watched: true when the player closed a shown ad, false when it failed to show or did not
// answer in time. Every OnShow that shows ends in exactly one call of its callback.
class Ctrl_Ads : public engine::Behaviour {
public:
    using ShowCallback = std::function<void(bool shown)>;

    engine::Ref<engine::AdService> service;  // wired in the scene
    float showStartSeconds = 10;             // an ad that has not appeared by then counts as failed
    float showEndSeconds = 300;              // an ad still on screen after this is taken down

    Ctrl_Ads();
    ~Ctrl_Ads() override;
    void Start() override;
    void Fields(engine::FieldVisitor& v) override;

    // False before the service connects and for a value outside the eleven.
    bool IsContentReady(AdInfo ads) const;
    // Shows the placement when it is ready (otherwise nothing happens and the callback is not called).
    // While an ad is on screen, another OnShow does nothing.
    void OnShow(AdInfo ads, ShowCallback callback);
    bool IsShowing() const { return static_cast<bool>(adShow_Callback); }
    // The offer wall's currency balance, from the service; -1 when it cannot be asked.
    void GetCurrencyBalance(std::function<void(std::int32_t balance)> callback);

private:
    void OnConnected();
    void OnShown(const std::string& name);
    void OnDismissed(const std::string& name);
    void OnShowFailed(const std::string& name);
    void Finish(bool shown);
    engine::Task Act_WatchShow(unsigned show);
    const std::shared_ptr<engine::AdPlacement>& Placement(AdInfo ads) const;

    std::array<std::shared_ptr<engine::AdPlacement>, kAdInfoNames.size()> m_placements;
    ShowCallback adShow_Callback;
    std::vector<std::function<void(std::int32_t)>> m_balanceCallbacks;
    std::string m_showingName;
    bool m_shownStarted = false;
    unsigned m_show = 0;  // counts shows, so a late watch of an old one does nothing
};
