/*
 * Keeps the server clock, holds start-up until that clock and the backend are ready, and answers
 * questions about sign-in, remote settings and bug reports. OnInitialize sets three tasks going:
 * one fetches the time over and over, one advances it between fetches, and one waits for both a
 * time and Firebase before it runs the callback. The tasks and SetDT_Server share ServerTime and
 * m_bGetServerTime. The getters of remote values give an empty string without Firebase.
 */
#include "game/app/MainManager.h"

#include "game/app/Ctrl_Ads.h"
#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/DeploymentSettings.h"
#include "game/app/GameSetting.h"
#include "game/app/SceneScript_First.h"
#include "game/data/Ctrl_UserData.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/SystemServices.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr float kServerTimeRefreshSeconds = 3600.f;
constexpr float kServerTimeRetrySeconds = 300.f;

DateTime DeviceUtcNow() { return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()); }

std::string Trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // The + 1 counts the last kept character: in " 17\n" the first is at 1 and the last at 2, so
    // the length is 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

// False without Firebase, as is IsAnonymous, so "not anonymous" alone does not mean signed in.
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
    // Started, not awaited: both loops run without end, so awaiting either would stop start-up
    // here.
    StartTask(Act_FetchServerTime());
    StartTask(Act_TickServerTime());
    if (Firebase) Firebase->OnInitialize();
    // Firebase must be wired: while it is empty the wait goes on and the callback is not called.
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
        // Set after a failed request too, so being offline delays start-up but does not block it.
        m_bGetServerTime = true;
        // Lets go of the reply now; the coroutine would otherwise hold it through the long wait.
        request.reset();
        co_await engine::WaitRealSeconds(time ? kServerTimeRefreshSeconds : kServerTimeRetrySeconds);
    }
}

// Before the first fetch this counts up from the epoch, so check m_bGetServerTime before using
// ServerTime. Late wake-ups add up until the next fetch overwrites the clock.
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

// The index starts at 0 but the keys at 1: index 1 reads "opening_youtube2", and any index besides
// 1 and 2 reads the first.
std::string MainManager::GetOpeningYoutube(int idx) const {
    if (idx == 1) return RemoteString("opening_youtube2");
    if (idx == 2) return RemoteString("opening_youtube3");
    return RemoteString("opening_youtube1");
}

std::string MainManager::GetUpdateTOS() const { return RemoteString("tos_update"); }
std::string MainManager::GetUpdatePrivacy() const { return RemoteString("privacy_update"); }
std::string MainManager::GetBaseS3Region() const { return RemoteString("base_s3_region"); }

void MainManager::OnSingnAnonymous() {
    // Sign-in is only started here; the first scene's flag is set on the other path, when someone
    // is signed in already.
    if (!CheckLogged()) {
        if (Firebase) Firebase->OnLogin_Anonymously();
        return;
    }
    if (auto first = SceneScript_First::instance()) first->IsSocialLogined = true;
}

void MainManager::SendBugreport(const std::string& message) { SendBugreport(nlohmann::json::object(), message); }

namespace {

// A variable that is set but empty counts as unset.
std::string SettingOrEnvironment(const std::string& setting, const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value ? value : setting;
}

// The platform's enumerations, sent as their numbers.
constexpr int kPlatformLinuxPlayer = 13;
constexpr int kLanguageEnglish = 10;
constexpr int kDeviceTypeDesktop = 3;
constexpr int kOperatingSystemFamilyLinux = 3;

} // namespace

nlohmann::json MainManager::BugReport(nlohmann::json dict, const std::string& message) const {
    // Only an object takes named entries; writing one into an array or a string would throw.
    if (!dict.is_object()) dict = nlohmann::json::object();
    // An empty message leaves a "message" the caller put in dict. The keys written below replace
    // the caller's.
    if (!message.empty()) dict["message"] = message;
    nlohmann::json account = nullptr;
    if (Firebase && Firebase->user) {
        const auto& user = *Firebase->user;
        account = {{"uid", user.uid}, {"isAnonymous", user.isAnonymous}, {"providers", user.providers}, {"displayName", user.displayName}};
    }
    dict["userInfo"] = account;
    // Zeroed, so the names read as empty strings if uname fails.
    utsname system{};
    uname(&system);
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    dict["identifier"] = "org.lumivale.game";
    dict["platform"] = kPlatformLinuxPlayer;
    dict["version"] = engine::SystemServices::VersionName();
    dict["addressableVersion"] = GameSetting::ADDRESSABLE_VERSION;
    dict["addressableBaseUrl"] = GameSetting::ADDRESSABLE_BASE_URL;
    dict["systemLanguage"] = kLanguageEnglish;
    dict["deviceModel"] = std::string(system.machine);
    dict["deviceName"] = std::string(system.nodename);
    dict["deviceType"] = kDeviceTypeDesktop;
    // In MiB, or 0 if sysconf fails. Widened before multiplying: 4194304 pages of 4096 bytes give
    // 16384.
    dict["systemMemorySize"] = pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize / (1024 * 1024) : 0;
    dict["operatingSystem"] = std::string(system.sysname) + " " + system.release;
    dict["operatingSystemFamily"] = kOperatingSystemFamilyLinux;
    return dict;
}

void MainManager::SendBugreport(nlohmann::json dict, const std::string& message) {
    const auto& settings = DeploymentSettings::Current();
    const std::string token = SettingOrEnvironment(settings.bot_token, "LUMIVALE_BOT_TOKEN");
    const std::string chat = SettingOrEnvironment(settings.bot_chat_id, "LUMIVALE_BOT_CHAT_ID");
    const std::string text = BugReport(std::move(dict), message).dump();
    if (token.empty() || chat.empty()) {
        engine::Log::Warn("bug report not sent (no bot settings): {}", text);
        return;
    }
    std::string base = settings.Resolve(settings.bug_report_url);
    // The path goes straight after the base, so "B" and "B/" must both give "B/bot...".
    if (base.empty() || base.back() != '/') base += '/';
    // The address holds the token: it is never logged. The answer is not needed.
    engine::HttpClient::Shared().PostForm(base + "bot" + token + "/sendMessage", {{"chat_id", chat}, {"text", text}});
    engine::Log::Info("bug report sent");
}
