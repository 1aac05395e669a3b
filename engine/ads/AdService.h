#pragma once

#include "engine/ads/AdPlacement.h"
#include "engine/ads/AdServiceMode.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace engine {

class AdCard;

// The rewarded-ad and offer-wall service as the game talks to it: connect with the service key,
// named placements that request content and show it, and events for each step. On this machine the
// content is our own full-screen ad card (AdCard) with a countdown before its close button; how much
// content there is and whether shows work follow the fill rate and the mode, which the device
// settings ("ads.fillRate" 0..1, "ads.mode") and tests set. Events are raised on the frame thread.
class AdService : public Behaviour {
public:
    static constexpr const char* kFillRateSetting = "ads.fillRate";
    static constexpr const char* kModeSetting = "ads.mode";

    float fillRate = 1;           // share of requests answered with content
    float connectSeconds = 0.3f;  // time the service takes to answer a connect
    float requestSeconds = 0.5f;  // time it takes to answer a content request
    float retrySeconds = 30;      // an unfilled placement asks again after this long
    float countdownSeconds = 5;   // the ad card's countdown before it can be closed
    int currencyBalance = 0;      // the offer-wall currency the player has earned
    Ref<AdCard> card;

    Event<> OnConnectSuccess;
    Event<const std::string&> OnConnectFailed;
    Event<const std::string&> OnRequestSucceeded;  // placement name
    Event<const std::string&> OnRequestFailed;
    Event<const std::string&> OnContentReady;
    Event<const std::string&> OnContentShown;
    Event<const std::string&> OnContentDismissed;
    Event<const std::string&> OnShowFailed;
    Event<int> OnCurrencyBalance;

    AdService();
    ~AdService() override;
    void Awake() override;
    void Fields(FieldVisitor& v) override;

    // Connects once; a key that is empty or not letters, digits and underscores fails.
    void Connect(const std::string& serviceKey);
    bool IsConnected() const { return m_connected; }
    void SetPushSenderId(const std::string& senderId) { m_pushSenderId = senderId; }
    void SetPushToken(const std::string& token) { m_pushToken = token; }
    const std::string& PushToken() const { return m_pushToken; }
    void SetDebugOutput(bool on) { m_debugOutput = on; }

    // The placement of that name, made on first ask; placements outlive their callers' handles.
    std::shared_ptr<AdPlacement> CreatePlacement(const std::string& name);
    void RequestContent(AdPlacement& placement);
    bool Show(AdPlacement& placement);
    // The placement on screen (or waited for), if any.
    const AdPlacement* Showing() const { return m_showing.get(); }
    // Takes the ad off the screen without a dismissal (its caller stopped waiting).
    void CancelShow();

    // Offer wall: the balance arrives through OnCurrencyBalance (-1 when not connected).
    void RequestCurrencyBalance();

    void SetMode(AdServiceMode mode) { m_mode = mode; }
    AdServiceMode Mode() const { return m_mode; }

private:
    Task Act_Connect();
    Task Act_Answer(std::shared_ptr<AdPlacement> placement, float delay);
    Task Act_ShowFailed(std::shared_ptr<AdPlacement> placement);
    Task Act_Balance();
    void OnCardDone(const std::shared_ptr<AdPlacement>& placement);
    void EndShow(AdPlacement& placement);
    std::shared_ptr<AdPlacement> Find(const AdPlacement& placement) const;
    void Trace(const char* what, const std::string& name) const;

    bool m_connecting = false;
    bool m_connected = false;
    std::string m_pushSenderId;
    std::string m_pushToken;
    bool m_debugOutput = true;
    AdServiceMode m_mode = AdServiceMode::Normal;
    std::vector<std::shared_ptr<AdPlacement>> m_placements;
    std::shared_ptr<AdPlacement> m_showing;
    std::mt19937 m_random{20240601u};
};

} // namespace engine
