/*
 * Connects the game to the backend client and keeps the account, player record, service state and
 * push token in step with it. OnInitialize builds the client once and starts two tasks: one
 * fetches the remote configuration, the other hands account changes to OnAuthStateChanged, which
 * starts the service state listener for a new account. The sign-in methods run as tasks and only
 * flag success on the first scene; the user field changes when the account channel delivers.
 * Player paths are built from the uid, so reads and writes under them are skipped while nobody is
 * signed in.
 */
#include "game/app/Ctrl_Firebase.h"

#include "game/app/BackendCalls.h"
#include "game/app/Ctrl_Ads.h"
#include "game/app/Ctrl_AppleID.h"
#include "game/app/Ctrl_Facebook.h"
#include "game/app/Ctrl_Google.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/DeploymentSettings.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/app/SceneScript_First.h"
#include "game/data/Ctrl_UserData.h"
#include "game/data/GameDataDocument.h"
#include "game/ui/GNB.h"

#include "backend/client/Client.h"

#include "engine/ads/AdService.h"
#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/identity/SignInProvider.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SystemServices.h"

#include <fmt/format.h>

#include <ctime>

using backend::client::ClientError;
using backend::client::Result;
using backend::client::User;

namespace {

nlohmann::json ErrorJson(const ClientError& error) {
    return {{"status", error.status}, {"code", error.code}, {"message", error.message}};
}

// Pads each part with zeros: 2024, 3, 5, 7, 4, 9 becomes "2024-03-05 07:04:09", so such texts also
// sort by time.
std::string DateTimeText(int year, unsigned month, unsigned day, long hour, long minute, long second) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

std::string DeviceLocalTimeText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024; days already
    // start at 1.
    return DateTimeText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace

Ctrl_Firebase::Ctrl_Firebase() = default;
Ctrl_Firebase::~Ctrl_Firebase() = default;

nlohmann::json Ctrl_Firebase::SVR_TIME() { return backend::client::DatabaseReference::ServerTimestamp(); }

void Ctrl_Firebase::Awake() {
    // The record holder says when its record is to be written or something logged; this carries it out.
    if (!m_userData) return;
    // The signal carries no data: UpdateUserData reads the holder's current Data when it runs.
    m_userData->OnUpdateUserData.Subscribe(this, [this] { UpdateUserData(); });
    m_userData->OnSendLog.Subscribe(this, [this](const nlohmann::json& log) { SendLog(log); });
}

void Ctrl_Firebase::OnDestroy() {
    // The listeners go first because StopFollowing can only reach the backend while db is set.
    // auth and db point into the client, so they are cleared before m_client is destroyed.
    StopFollowing(m_userDataFollowing);
    StopFollowing(m_activeStateFollowing);
    auth = nullptr;
    db = nullptr;
    m_client.reset();
}

void Ctrl_Firebase::Fields(engine::FieldVisitor& v) {
    v.Field("m_userData", m_userData);
    v.Field("SignFacebook", SignFacebook);
    v.Field("SignAppleID", SignAppleID);
    v.Field("SignGoogle", SignGoogle);
}

void Ctrl_Firebase::OnInitialize() {
    m_bInitialized = false;
    m_signedIn = false;
    // A repeated call keeps the client and only fetches the configuration again; connecting twice
    // would replace the client that auth, db and the running listeners depend on.
    if (!m_client) ConnectClient();
    StartTask(Act_Initialize());
}

void Ctrl_Firebase::ConnectClient() {
    const auto& settings = DeploymentSettings::Current();
    m_client = std::make_unique<backend::client::Client>(
        backend::client::Client::Options{settings.backend_base_url, engine::DataFolder::Path().string()});
    auth = &m_client->GetAuth();
    db = &m_client->GetDatabase();
    // This deployment's social providers are the backend's development provider.
    engine::SignInProvider::SetServer(settings.backend_base_url);
    // The service state is followed from the moment an account is signed in (only players may
    // read it), so the state handler starts that listener.
    engine::Channel<std::optional<User>> states;
    BackendCalls::FollowAccount(*auth, states);
    // The task takes the channel by value, as the local one ends with this method while the task
    // goes on waiting for account changes.
    StartTask(Act_FollowAccount(states));
}

engine::Task Ctrl_Firebase::Act_Initialize() {
    // A failed fetch does not stop the start: Activate still runs and m_bInitialized still turns
    // true, so whoever waits on IsInitialized gets on. m_remoteConfigFetched tells the two cases
    // apart.
    auto fetched = co_await BackendCalls::FetchRemoteConfig(m_client->GetRemoteConfig(), std::chrono::seconds(0));
    m_remoteConfigFetched = fetched.Ok();
    if (!fetched.Ok()) engine::Log::Warn("remote configuration fetch failed: {}", fetched.Error().message);
    m_client->GetRemoteConfig().Activate();
    m_bInitialized = true;
}

engine::Task Ctrl_Firebase::Act_FollowAccount(engine::Channel<std::optional<User>> states) {
    while (true) {
        auto state = co_await states.Next();
        OnAuthStateChanged(state);
    }
}

void Ctrl_Firebase::OnAuthStateChanged(const std::optional<User>& current) {
    // Must be worked out before user is overwritten. Nobody to A, A to B and A to nobody are
    // changes. The same uid again, for example after an anonymous account was linked, only
    // refreshes user and the record holder and leaves the listener and push token alone.
    bool changed = current.has_value() != user.has_value() || (current && current->uid != user->uid);
    user = current;
    if (m_userData) m_userData->SetAccount(current);
    if (!changed) return;
    m_signedIn = current.has_value();
    if (!m_signedIn) return;
    SetAutoChecked_ActiveState();
    RegisterPushToken();
}

// Reads the same key both as text and as a number, so the caller picks the form it needs. Before
// OnInitialize has made a client the result is a default value.
RemoteConfigValue Ctrl_Firebase::GetRemoteConfig(const std::string& key) const {
    if (!m_client) return {};
    const auto& config = m_client->GetRemoteConfig();
    return {config.GetString(key), config.GetInt(key)};
}

void Ctrl_Firebase::SetSocialLogined() {
    if (auto first = SceneScript_First::instance()) first->IsSocialLogined = true;
}

void Ctrl_Firebase::OnLogin_Anonymously() {
    // Ends a social attempt that still waits for its provider, so that it cannot complete on top
    // of the anonymous sign-in.
    m_signInTask.Stop();
    if (auth) StartTask(Act_SignAnonymously());
}

engine::Task Ctrl_Firebase::Act_SignAnonymously() {
    auto result = co_await BackendCalls::SignInAnonymously(*auth);
    if (!result.Ok()) {
        engine::Log::Error("anonymous sign-in failed: {}", ErrorJson(result.Error()).dump());
        // The form's button hid it; without it back the player would have no way on.
        if (auto gnb = GNB::instance()) gnb->ShowMessageBox("", "Could not sign in. Check your connection and try again.");
        if (auto first = SceneScript_First::instance()) first->OnOpenSignForm();
        co_return;
    }
    // The first scene's flag is raised for an anonymous sign-in as well, whatever its name says.
    SetSocialLogined();
}

// One social sign-in at a time: a new press ends the attempt still waiting for its provider, so a
// late login cannot sign in (or link) twice.
void Ctrl_Firebase::OnSingnWithGoogle() { StartSignIn(Act_SignGoogle()); }
void Ctrl_Firebase::OnSingnWithFacebook() { StartSignIn(Act_SignFacebook()); }
void Ctrl_Firebase::OnSingnWithAppleID() { StartSignIn(Act_SignAppleID()); }

void Ctrl_Firebase::StartSignIn(engine::Task task) {
    m_signInTask.Stop();
    m_signInTask = StartTask(std::move(task));
}

engine::Task Ctrl_Firebase::Act_SignGoogle() {
    if (!SignGoogle) {
        engine::Log::Error("Google sign-in: no Google adapter is wired");
        co_return;
    }
    if (!SignGoogle->IsInitialized) SignGoogle->InitializeGPG();
    if (!SignGoogle->ISLogined()) {
        engine::Log::Info("SignGoogle.ISLogined == false");
        SignGoogle->OnGoogleLoggedIn();
        // Only a successful login ends this wait. After a cancel or failure the adapter reopens
        // the form and the task stays suspended until the next sign-in press stops it through
        // m_signInTask.
        co_await engine::WaitUntil([this] { return SignGoogle && SignGoogle->ISLogined(); });
    }
    engine::Log::Info("SignGoogle.ISLogined == {}", SignGoogle->ISLogined());
    co_await SignInOrLink(backend::client::Auth::PlayGamesCredential(SignGoogle->GetServerAuthCode()));
}

engine::Task Ctrl_Firebase::Act_SignFacebook() {
    if (!SignFacebook) {
        engine::Log::Error("Facebook sign-in: no Facebook adapter is wired");
        co_return;
    }
    if (!SignFacebook->IsFacebookInitialized()) {
        SignFacebook->InitializeFacebook();
        // Readiness is the client's own answer here, so it has to be waited for; the Google
        // adapter sets its flag within InitializeGPG and needs no wait.
        co_await engine::WaitUntil([this] { return SignFacebook && SignFacebook->IsFacebookInitialized(); });
    }
    if (!SignFacebook->IsFacebookLoggedIn()) {
        SignFacebook->OnFacebookLoggedIn();
        co_await engine::WaitUntil([this] { return SignFacebook && SignFacebook->IsFacebookLoggedIn(); });
    }
    co_await SignInOrLink(backend::client::Auth::FacebookCredential(SignFacebook->strAccessToken()));
}

engine::Task Ctrl_Firebase::Act_SignAppleID() {
    if (!SignAppleID) {
        engine::Log::Error("Apple sign-in: no Apple adapter is wired");
        co_return;
    }
    // If IsLogined is still set from an earlier attempt, no new sign-in is started and the two
    // stored strings are used again.
    if (!SignAppleID->IsLogined) SignAppleID->OnAppleLoggedIn();
    co_await engine::WaitUntil([this] { return SignAppleID && SignAppleID->IsLogined; });
    auto credential = backend::client::Auth::AppleCredential(SignAppleID->identityToken, SignAppleID->authorizationCode);
    // Replaces the credential's provider entry with the id from the deployment settings, so that
    // setting decides which Apple provider the backend is asked for.
    credential["provider"] = DeploymentSettings::Current().apple_provider_id;
    co_await SignInOrLink(std::move(credential));
}

engine::Task Ctrl_Firebase::SignInOrLink(nlohmann::json credential) {
    if (!auth) co_return;
    // An anonymous player keeps the uid, and so the record, by linking.
    auto current = auth->CurrentUser();
    // Only an anonymous current user is linked. With nobody signed in, or with an account that is
    // no longer anonymous, this is a plain sign-in, which may bring a different uid;
    // OnAuthStateChanged then handles it as a new account.
    auto call = current && current->isAnonymous ? BackendCalls::LinkWithCredential(*auth, credential)
                                                 : BackendCalls::SignInWithCredential(*auth, credential);
    auto result = co_await call;
    OnSocialSignInDone(result);
}

void Ctrl_Firebase::OnSocialSignInDone(const Result<User>& result) {
    if (result.Ok()) {
        SetSocialLogined();
        return;
    }
    const ClientError& error = result.Error();
    // An error without a message skips the log and the box, but the form below comes back in
    // either case so the player can try again.
    if (!error.message.empty()) {
        engine::Log::Error("{}", ErrorJson(error).dump());
        if (auto gnb = GNB::instance()) gnb->ShowMessageBox("", error.message);
    }
    if (auto first = SceneScript_First::instance()) first->OnOpenSignForm();
}

void Ctrl_Firebase::SignOut() {
    if (auth) auth->SignOut();
    engine::SystemServices::RequestQuit();
}

void Ctrl_Firebase::OnTokenReceived(const std::string& token) {
    m_FCM_token = token;
    RegisterPushToken();
    // The ad service sends its own pushes to this device too.
    if (const auto& main = MainManager::instance(); main && main->Ads && main->Ads->service) main->Ads->service->SetPushToken(token);
}

// The push service reads each player's token from the player's public node.
void Ctrl_Firebase::RegisterPushToken() {
    // Needs both a uid and a token, and either may come first. OnTokenReceived and
    // OnAuthStateChanged both call this, so the later of the two does the write and the earlier
    // returns quietly.
    std::string path = UserPath("public/users");
    if (!db || path.empty() || m_FCM_token.empty()) return;
    db->Reference(path).Child("pushToken").SetValue(m_FCM_token);
}

std::string Ctrl_Firebase::UserPath(const std::string& root) const {
    // Asks auth and not the user field, which lags until the account channel delivers. With uid
    // "abc", "private/users" becomes "private/users/abc"; an empty result means nobody is signed
    // in, and callers must check for it before using the path.
    auto current = auth ? auth->CurrentUser() : std::nullopt;
    return current ? root + "/" + current->uid : std::string();
}

void Ctrl_Firebase::GetDB_GameConfig() {
    if (db) StartTask(Act_GetGameConfig());
}

engine::Task Ctrl_Firebase::Act_GetGameConfig() {
    auto result = co_await BackendCalls::Read(db->Reference("GameData"));
    if (!result.Ok()) {
        engine::Log::Error("GetDB_GameConfig: {}", result.Error().message);
        co_return;
    }
    // Replaced only after a successful read, so a failed one leaves the earlier game data in
    // place. SetNewUser depends on the template that arrives here.
    if (auto main = MainManager::instance()) main->GameData = GameDataDocument::Read(result.Value());
}

void Ctrl_Firebase::CheckNewUser(std::function<void(bool isNew)> callback) {
    std::string path = UserPath("private/users");
    if (!db || path.empty()) {
        engine::Log::Error("CheckNewUser: nobody is signed in");
        return;
    }
    StartTask(Act_CheckNewUser(std::move(callback), std::move(path)));
}

engine::Task Ctrl_Firebase::Act_CheckNewUser(std::function<void(bool isNew)> callback, std::string path) {
    auto result = co_await BackendCalls::Read(db->Reference(path));
    // A failed read must not look like a missing record: a caller told "new" could go on to
    // SetNewUser and write the template over an existing player's data.
    if (!result.Ok()) {
        engine::Log::Error("CheckNewUser: {}", result.Error().message);
        co_return;
    }
    // An empty string at the node counts as no record, just like null.
    bool isNew = result.Value().is_null() || result.Value() == "";
    if (callback) callback(isNew);
}

void Ctrl_Firebase::SetNewUser() {
    const auto& main = MainManager::instance();
    if (!m_userData || !main || !main->GameData || !main->GameData->NewUserInitData) {
        engine::Log::Error("SetNewUser: the new-player template is not loaded");
        return;
    }
    // The template is turned into JSON and changed there, so the shared copy in GameData keeps its
    // own values for later use.
    nlohmann::json record = engine::Json::Write(*main->GameData->NewUserInitData);
    record["Episode1"]["IsTutorial"] = true;
    // A record the holder refuses is not sent to the backend; UpdateUserData writes the holder's
    // Data, not this JSON.
    if (!m_userData->SetUserData(record)) return;
    UpdateUserData();
}

void Ctrl_Firebase::UpdateUserData() {
    if (!m_userData || !m_userData->Data) return;
    std::string path = UserPath("private/users");
    if (!db || path.empty()) {
        engine::Log::Error("UpdateUserData: nobody is signed in");
        return;
    }
    engine::Log::Info("UpdateUserData");
    // Sends the whole record, not just what changed, so Data has to be complete by the time this
    // is called.
    db->Reference(path).SetValue(engine::Json::Write(*m_userData->Data));
}

void Ctrl_Firebase::SetConnectedMark() {
    std::string path = UserPath("public/users");
    if (!db || path.empty()) return;
    auto mark = db->Reference(path).Child("connected");
    mark.SetValue(true);
    // Registers the false with the backend in advance, since a game that has crashed or lost its
    // connection can no longer write it.
    mark.OnDisconnectSetValue(false);
}

// Ties a listener to a method: the listener puts values into the channel and Act_Apply takes them
// out and calls apply. The old pair is stopped first, or a second call for the same Following
// would leave two listeners feeding it. db must not be null; both callers check it.
void Ctrl_Firebase::Follow(Following& following, const std::string& path, void (Ctrl_Firebase::*apply)(const nlohmann::json&)) {
    StopFollowing(following);
    engine::Channel<nlohmann::json> values;
    following.listener = BackendCalls::Listen(db->Reference(path), values, path);
    following.task = StartTask(Act_Apply(values, apply));
}

engine::Task Ctrl_Firebase::Act_Apply(engine::Channel<nlohmann::json> values, void (Ctrl_Firebase::*apply)(const nlohmann::json&)) {
    // Has no end of its own and runs until its handle is stopped. Values are applied one after
    // another, in the order the channel gives them.
    while (true) {
        auto value = co_await values.Next();
        (this->*apply)(value);
    }
}

void Ctrl_Firebase::StopFollowing(Following& following) {
    // Works on a Following that holds nothing too. The listener is removed before its task, so the
    // task is there for as long as values can come in, and the reset keeps a second call from
    // removing the same id again.
    if (following.listener && db) db->Root().StopListening(*following.listener);
    following.listener.reset();
    following.task.Stop();
}

void Ctrl_Firebase::SetAutoChecked_ActiveState() {
    if (db) Follow(m_activeStateFollowing, "ActiveState", &Ctrl_Firebase::ApplyServiceState);
}

void Ctrl_Firebase::ApplyServiceState(const nlohmann::json& value) {
    if (value.is_null()) return;
    // Read into a local first, so a malformed value is logged and serverState keeps its last good
    // content.
    ActiveStateInfo state;
    auto report = engine::Json::Read(value, state);
    if (!report.Ok()) {
        engine::Log::Error("ActiveState: {}", report.Text());
        return;
    }
    serverState = state;
    // Service on only updates serverState; nothing here leads back out of the maintenance scene.
    if (serverState.isService) return;
    const auto& main = MainManager::instance();
    if (main && main->Scene) main->Scene->Load(SceneType::SCENE, Names::SCENE_MAINTENANCE);
}

void Ctrl_Firebase::SetAutoChecked_Private_UserData() {
    // Lowered before anything can return, so that IsFirstLoadUserData speaks for the listener
    // started now and not for an earlier one.
    m_isFirstLoadUserData = false;
    std::string path = UserPath("private/users");
    if (!db || path.empty()) {
        engine::Log::Error("SetAutoChecked_Private_UserData: nobody is signed in");
        return;
    }
    Follow(m_userDataFollowing, path, &Ctrl_Firebase::ApplyUserData);
}

void Ctrl_Firebase::ApplyUserData(const nlohmann::json& value) {
    // Null means the player has no record yet. The flag stays false until a real record arrives,
    // for example the one SetNewUser writes.
    if (value.is_null()) return;
    m_isFirstLoadUserData = true;
    if (m_userData) m_userData->SetUserData(value);
}

void Ctrl_Firebase::SendLog(nlohmann::json dict) {
    const auto& main = MainManager::instance();
    std::string path = UserPath("log/users");
    if (!db || !main || path.empty()) return;
    // The keys set below need an object; on an array or a number the string index would throw.
    if (!dict.is_object()) dict = nlohmann::json::object();
    using namespace std::chrono;
    // Splits the server time into whole days and the time since midnight: 2024-03-05 07:04:09
    // gives the date 2024, 3, 5 and the clock 7, 4, 9. No time zone is applied.
    auto day = floor<days>(main->ServerTime);
    year_month_day date(day);
    hh_mm_ss clock(floor<seconds>(main->ServerTime - day));
    int year = static_cast<int>(date.year());
    unsigned month = static_cast<unsigned>(date.month()), dayOfMonth = static_cast<unsigned>(date.day());
    long hour = clock.hours().count(), minute = clock.minutes().count();
    // Each entry carries the backend's stamp, the game's server time and the device's local time,
    // so they can be compared. Entries of the same names passed in by the caller are overwritten.
    dict["timestamp"] = SVR_TIME();
    dict["timeServer"] = DateTimeText(year, month, dayOfMonth, hour, minute, static_cast<long>(clock.seconds().count()));
    dict["timeClient"] = DeviceLocalTimeText();
    // Date parts without leading zeros; the push id keeps entries of the same minute apart.
    path += fmt::format("/{}/{}/{}/{}/{}", year, month, dayOfMonth, hour, minute);
    // For uid "abc" at 07:04 on 5 March 2024 the path is "log/users/abc/2024/3/5/7/4".
    db->Reference(path).Push(dict);
}
