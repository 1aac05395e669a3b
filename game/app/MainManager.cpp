#include "game/app/MainManager.h"

#include "game/app/Ctrl_Ads.h"
#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/DeploymentSettings.h"
#include "game/data/Ctrl_UserData.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

namespace {

constexpr float kServerTimeRefreshSeconds = 3600.f;
constexpr float kServerTimeRetrySeconds = 300.f;

DateTime DeviceUtcNow() { return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()); }

std::string Trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

bool MainManager::CheckLogged() const { return Firebase && Firebase->IsLogged(); }

bool MainManager::IsAnonymous() const { return Firebase && Firebase->IsAnonymousAccount(); }

void MainManager::Init() {
    m_bInitialized = false;
    m_bGetServerTime = false;
}

void MainManager::Fields(engine::FieldVisitor& v) {
    v.Field("User", User);
    v.Field("Firebase", Firebase);
    v.Field("Ads", Ads);
    v.Field("Scene", Scene);
}

void MainManager::OnInitialize(std::function<void()> callback) { StartTask(Act_Initialize(std::move(callback))); }

engine::Task MainManager::Act_Initialize(std::function<void()> callback) {
    StartTask(Act_FetchServerTime());
    StartTask(Act_TickServerTime());
    if (Firebase) Firebase->OnInitialize();
    co_await engine::WaitUntil([this] { return Firebase && Firebase->IsInitialized() && m_bGetServerTime; });
    m_bInitialized = true;
    if (callback) callback();
}

engine::Task MainManager::Act_FetchServerTime() {
    while (true) {
        auto request = engine::HttpClient::Shared().Get(DeploymentSettings::Current().TimeEndpointUrl());
        co_await engine::WaitDone(request);
        // A reply that is no Unix time counts as a failure too: the device clock stands in.
        std::optional<DateTime> time = request->Succeeded() ? Util::GetDateTime(Trimmed(request->Text())) : std::nullopt;
        if (!time) {
            engine::Log::Warn("server time: {} failed ({}); using the device clock",
                              request->Url(), request->IsTransportError() ? request->ErrorText() : "no Unix time in the reply");
        }
        ServerTime = time.value_or(DeviceUtcNow());
        m_bGetServerTime = true;
        request.reset();
        co_await engine::WaitRealSeconds(time ? kServerTimeRefreshSeconds : kServerTimeRetrySeconds);
    }
}

engine::Task MainManager::Act_TickServerTime() {
    while (true) {
        co_await engine::WaitRealSeconds(1.f);
        ServerTime += std::chrono::seconds(1);
    }
}

void MainManager::SetDT_Server(const std::string& timestamp) {
    auto time = Util::GetDateTime(timestamp);
    if (!time) {
        engine::Log::Error("SetDT_Server: '{}' is no Unix time", timestamp);
        return;
    }
    ServerTime = *time;
    m_bGetServerTime = true;
}

std::string MainManager::RemoteString(const std::string& key) const {
    return Firebase ? Firebase->GetRemoteConfig(key).StringValue() : std::string();
}

bool MainManager::CheckActiveService() const { return Firebase && Firebase->GetRemoteConfig("active_service").LongValue() == 1; }

std::string MainManager::GetOpeningYoutube(int idx) const {
    if (idx == 1) return RemoteString("opening_youtube2");
    if (idx == 2) return RemoteString("opening_youtube3");
    return RemoteString("opening_youtube1");
}

std::string MainManager::GetUpdateTOS() const { return RemoteString("tos_update"); }
std::string MainManager::GetUpdatePrivacy() const { return RemoteString("privacy_update"); }
std::string MainManager::GetBaseS3Region() const { return RemoteString("base_s3_region"); }
