/*
 * Connects to the ad service, preloads its placements and runs one show at a time. Start
 * subscribes and connects; OnConnected wires the remaining events and creates the placements.
 * OnShow stores the callback and starts a watch, and then a dismissal, a failure event or a time
 * limit leads to Finish, which resets the state and answers the caller. adShow_Callback doubles as
 * the busy flag, and m_show lets a watch notice that its show is over.
 */
#include "game/app/Ctrl_Ads.h"

#include "game/app/DeploymentSettings.h"

#include "engine/ads/AdService.h"
#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

Ctrl_Ads::Ctrl_Ads() = default;
Ctrl_Ads::~Ctrl_Ads() = default;

void Ctrl_Ads::Fields(engine::FieldVisitor& v) {
    v.Field("service", service);
    v.Field("showStartSeconds", showStartSeconds);
    v.Field("showEndSeconds", showEndSeconds);
}

void Ctrl_Ads::Start() {
    if (!service) {
        engine::Log::Error("Ctrl_Ads: no ad service is wired; no ads this run");
        return;
    }
    const auto& settings = DeploymentSettings::Current();
    // Subscribed before Connect, so a success reported during that call is not missed.
    service->OnConnectSuccess.Subscribe(this, [this] { OnConnected(); });
    service->Connect(settings.ads_service_key);
    service->SetPushSenderId(settings.ads_push_sender_id);
    service->SetDebugOutput(false);
}

void Ctrl_Ads::OnConnected() {
    service->OnContentReady.Subscribe(this, [](const std::string& name) { engine::Log::Debug("ad content ready: {}", name); });
    service->OnContentShown.Subscribe(this, [this](const std::string& name) { OnShown(name); });
    service->OnContentDismissed.Subscribe(this, [this](const std::string& name) { OnDismissed(name); });
    service->OnShowFailed.Subscribe(this, [this](const std::string& name) { OnShowFailed(name); });
    service->OnCurrencyBalance.Subscribe(this, [this](int balance) {
        // The list is emptied before the callbacks run, so one that asks for the balance again
        // starts a new request and does not grow the vector being walked.
        for (auto& callback : std::exchange(m_balanceCallbacks, {})) callback(balance);
    });
    for (std::size_t i = 0; i < kAdInfoNames.size(); ++i) {
        m_placements[i] = service->CreatePlacement(std::string(kAdInfoNames[i]));
        m_placements[i]->RequestContent();
    }
}

// The static null pointer gives a value out of range something to refer to. Entries are null as
// well until OnConnected fills them.
const std::shared_ptr<engine::AdPlacement>& Ctrl_Ads::Placement(AdInfo ads) const {
    static const std::shared_ptr<engine::AdPlacement> none;
    const auto index = static_cast<std::int32_t>(ads);
    if (index < 0 || index >= static_cast<std::int32_t>(m_placements.size())) return none;
    return m_placements[static_cast<std::size_t>(index)];
}

bool Ctrl_Ads::IsContentReady(AdInfo ads) const {
    const auto& placement = Placement(ads);
    return service && service->IsConnected() && placement && placement->IsContentReady();
}

void Ctrl_Ads::OnShow(AdInfo ads, ShowCallback callback) {
    // One ad at a time: while one is on screen another cannot show.
    if (!IsContentReady(ads) || adShow_Callback) return;
    const auto& placement = Placement(ads);
    // The service may say the ad is on screen while Show runs, so the show is set up first.
    adShow_Callback = callback ? std::move(callback) : [](bool) {};
    m_showingName = placement->Name();
    m_shownStarted = false;
    // The show was refused, so the state is rolled back and the callback dropped without a call.
    if (!placement->Show()) {
        adShow_Callback = nullptr;
        m_showingName.clear();
        return;
    }
    // The first show's watch holds 1; Finish raises m_show to 2, and the watch sees the difference
    // and ends.
    StartTask(Act_WatchShow(++m_show));
}

// The time limits that keep a silent service from holding a caller for ever.
engine::Task Ctrl_Ads::Act_WatchShow(unsigned show) {
    const double startBy = engine::Time::RealtimeSinceStartup() + showStartSeconds;
    co_await engine::WaitUntil([this, show, startBy] {
        return m_show != show || m_shownStarted || engine::Time::RealtimeSinceStartup() >= startBy;
    });
    // The wait also ends when the show itself is over, so that is ruled out before the ad is
    // judged late.
    if (m_show != show || !adShow_Callback) co_return;
    if (!m_shownStarted) {
        engine::Log::Warn("ad '{}' did not appear; going on without it", m_showingName);
        if (service) service->CancelShow();
        Finish(false);
        co_return;
    }
    // This sleeps the full time even if the ad closes early; the check after it then finds another
    // m_show. The limit counts from the ad's appearance, not from OnShow.
    co_await engine::WaitRealSeconds(showEndSeconds);
    if (m_show != show || !adShow_Callback) co_return;
    engine::Log::Warn("ad '{}' stayed on screen too long; taking it down", m_showingName);
    if (service) service->CancelShow();
    Finish(false);
}

void Ctrl_Ads::OnShown(const std::string& name) {
    engine::Log::Info("ad content shown: {}", name);
    if (name == m_showingName) m_shownStarted = true;
    // The next ad of this placement loads while this one plays.
    for (const auto& placement : m_placements)
        if (placement && placement->Name() == name) placement->RequestContent();
}

void Ctrl_Ads::OnDismissed(const std::string& name) {
    engine::Log::Info("ad content dismissed: {}", name);
    if (name == m_showingName && adShow_Callback) Finish(true);
}

void Ctrl_Ads::OnShowFailed(const std::string& name) {
    engine::Log::Warn("ad content failed to show: {}", name);
    if (name == m_showingName && adShow_Callback) Finish(false);
}

void Ctrl_Ads::GetCurrencyBalance(std::function<void(std::int32_t)> callback) {
    if (!callback) return;
    // With no connection the callback runs at once, before this method returns.
    if (!service || !service->IsConnected()) {
        callback(-1);
        return;
    }
    m_balanceCallbacks.push_back(std::move(callback));
    // Only the first waiting caller sends a request; those who join before the answer share it.
    if (m_balanceCallbacks.size() == 1) service->RequestCurrencyBalance();
}

// The callback runs once and is dropped, so a stray dismissal later cannot grant its reward again.
void Ctrl_Ads::Finish(bool shown) {
    // Everything is reset before the call, because the callback may start the next show at once
    // and a later reset would wipe it.
    auto callback = std::exchange(adShow_Callback, nullptr);
    m_showingName.clear();
    m_shownStarted = false;
    ++m_show;
    if (callback) callback(shown);
}
