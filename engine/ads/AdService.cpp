/*
 * Plays the part of an ad service: it connects, answers content requests after a delay, shows
 * content on a card and reports the steps through events. Requests are ignored until Connect has
 * finished. A single show at a time is held in m_showing, and each way of ending it goes through
 * EndShow, which frees the screen and settles the placement's next state.
 */
#include "engine/ads/AdService.h"

#include "engine/ads/AdCard.h"
#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

#include <algorithm>

namespace engine {

namespace {
bool IsServiceKey(const std::string& key) {
    // The empty check is needed because all_of is true for an empty string.
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}
} // namespace

AdService::AdService() = default;
AdService::~AdService() = default;

void AdService::Fields(FieldVisitor& v) {
    v.Field("fillRate", fillRate);
    v.Field("connectSeconds", connectSeconds);
    v.Field("requestSeconds", requestSeconds);
    v.Field("retrySeconds", retrySeconds);
    v.Field("countdownSeconds", countdownSeconds);
    v.Field("card", card);
}

void AdService::Awake() {
    const auto& settings = SettingsStore::Device();
    // The field's own value is the fallback, and the clamp keeps the result a share: 1.5 becomes
    // 1.
    fillRate = std::clamp(settings.GetFloat(kFillRateSetting, fillRate), 0.f, 1.f);
    const std::string mode = settings.GetString(kModeSetting);
    if (auto parsed = ParseAdServiceMode(mode)) {
        m_mode = *parsed;
    } else if (!mode.empty()) {
        Log::Warn("ads: unknown {} '{}'; ads run normally", kModeSetting, mode);
    }
}

void AdService::Connect(const std::string& serviceKey) {
    // Repeated calls are ignored, even while the first is still waiting. A rejected key sets
    // neither flag, so a later call can try again.
    if (m_connected || m_connecting) return;
    if (!IsServiceKey(serviceKey)) {
        Log::Error("ads: the service key is missing or malformed; no ads this run");
        OnConnectFailed.Raise("invalid service key");
        return;
    }
    m_connecting = true;
    StartTask(Act_Connect());
}

Task AdService::Act_Connect() {
    co_await WaitRealSeconds(connectSeconds);
    m_connecting = false;
    m_connected = true;
    if (m_debugOutput) Log::Debug("ads: connected");
    OnConnectSuccess.Raise();
}

std::shared_ptr<AdPlacement> AdService::CreatePlacement(const std::string& name) {
    for (const auto& placement : m_placements)
        if (placement->Name() == name) return placement;
    return m_placements.emplace_back(std::make_shared<AdPlacement>(name, this));
}

// Gives the shared handle that lets a waiting task keep the placement alive. A placement this
// service did not make gives null, and its requests and shows are refused.
std::shared_ptr<AdPlacement> AdService::Find(const AdPlacement& placement) const {
    for (const auto& own : m_placements)
        if (own.get() == &placement) return own;
    return nullptr;
}

void AdService::RequestContent(AdPlacement& placement) {
    auto own = Find(placement);
    if (!own || !m_connected || own->m_inFlight || own->IsContentReady() || own->m_nextReady) return;
    // A placement on screen keeps showing; its next content is asked for alongside.
    if (own->m_state != AdPlacement::State::Showing) own->m_state = AdPlacement::State::Requesting;
    own->m_inFlight = true;
    StartTask(Act_Answer(own, requestSeconds));
}

Task AdService::Act_Answer(std::shared_ptr<AdPlacement> placement, float delay) {
    co_await WaitRealSeconds(delay);
    std::uniform_real_distribution<float> draw(0.f, 1.f);
    // The draw starts at 0 and must be below the rate, so a rate of 0 never fills and 0.25 fills
    // about one request in four.
    const bool filled = m_mode != AdServiceMode::NoFill && draw(m_random) < fillRate;
    // Checked after the wait, as the placement may have gone on or off the screen meanwhile.
    const bool showing = placement == m_showing;
    if (!filled) {
        if (!showing) placement->m_state = AdPlacement::State::Empty;
        Trace("no fill", placement->Name());
        // m_inFlight stays set through the retry, so a handler that asks again here does not start
        // a second request.
        OnRequestFailed.Raise(placement->Name());
        // Real services fill again later; so does this one.
        StartTask(Act_Answer(placement, retrySeconds));
        co_return;
    }
    placement->m_inFlight = false;
    OnRequestSucceeded.Raise(placement->Name());
    if (showing) {
        placement->m_nextReady = true;  // ready once the ad on screen is gone
        co_return;
    }
    placement->m_state = AdPlacement::State::Ready;
    Trace("content ready", placement->Name());
    OnContentReady.Raise(placement->Name());
}

bool AdService::Show(AdPlacement& placement) {
    auto own = Find(placement);
    if (!own || !own->IsContentReady() || m_showing) return false;
    own->m_state = AdPlacement::State::Showing;
    m_showing = own;
    switch (m_mode) {
    case AdServiceMode::FailShow:
        StartTask(Act_ShowFailed(own));
        return true;
    // m_showing stays set, so further shows return false until CancelShow is called.
    case AdServiceMode::NoAnswer:
        return true;  // the content is gone, and nothing says so
    default:
        break;
    }
    if (!card) {
        Log::Error("ads: no ad card to show '{}' on", own->Name());
        StartTask(Act_ShowFailed(own));
        return true;
    }
    card->Present(countdownSeconds, [this, own] { OnCardDone(own); });
    Trace("content shown", own->Name());
    OnContentShown.Raise(own->Name());
    return true;
}

Task AdService::Act_ShowFailed(std::shared_ptr<AdPlacement> placement) {
    co_await NextFrame();
    // CancelShow may have ended this show during the frame's wait; then no failure is reported.
    if (m_showing != placement) co_return;
    Trace("show failed", placement->Name());
    EndShow(*placement);
    OnShowFailed.Raise(placement->Name());
}

void AdService::OnCardDone(const std::shared_ptr<AdPlacement>& placement) {
    if (m_showing != placement) return;
    Trace("content dismissed", placement->Name());
    // The show is ended before the event, so a handler can already show another placement.
    EndShow(*placement);
    OnContentDismissed.Raise(placement->Name());
    // Act_Answer held this event back for content that came during the show.
    if (placement->IsContentReady()) OnContentReady.Raise(placement->Name());
}

// The placement leaves the screen: ready when its next content came meanwhile, else it asks again.
void AdService::EndShow(AdPlacement& placement) {
    m_showing.reset();
    const bool ready = std::exchange(placement.m_nextReady, false);
    // A request still out keeps the placement Requesting. With none out and nothing ready it is
    // Empty, and RequestContent below asks again.
    placement.m_state = ready ? AdPlacement::State::Ready
                              : placement.m_inFlight ? AdPlacement::State::Requesting : AdPlacement::State::Empty;
    if (placement.m_state == AdPlacement::State::Empty) RequestContent(placement);
}

void AdService::CancelShow() {
    // A copy, because EndShow clears m_showing while it still works on the placement.
    auto placement = m_showing;
    if (!placement) return;
    // Withdraw drops the card's stored action, so OnCardDone does not run and no dismissal is
    // raised.
    if (card && card->IsPresenting()) card->Withdraw();
    EndShow(*placement);
}

void AdService::RequestCurrencyBalance() { StartTask(Act_Balance()); }

Task AdService::Act_Balance() {
    co_await WaitRealSeconds(requestSeconds);
    // The connection is checked after the wait: with the default times, a balance asked for
    // together with Connect (0.5 s against 0.3 s) finds it made.
    OnCurrencyBalance.Raise(m_connected ? currencyBalance : -1);
}

void AdService::Trace(const char* what, const std::string& name) const {
    if (m_debugOutput) Log::Debug("ads: {} '{}'", what, name);
}

} // namespace engine
