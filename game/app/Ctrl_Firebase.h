#pragma once

#include "game/app/ActiveStateInfo.h"
#include "game/app/RemoteConfigValue.h"

#include "backend/client/ClientResult.h"
#include "backend/client/User.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Channel.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class Ctrl_UserData;
class Ctrl_Facebook;
class Ctrl_AppleID;
class Ctrl_Google;
namespace backend::client {
class Auth;
class Client;
class Database;
} // namespace backend::client

// The program's one gateway to the backend: sign-in, the database tree, remote configuration and
// push tokens. Its tasks await the backend's answers and listeners (BackendCalls), which come back on
// the frame thread, so only the frame thread touches the controller's fields, the record and the
// game data; answers that arrive after the controller is gone are dropped. It delivers the player
// record to its holder (m_userData) and carries out the writes and logs the holder asks for.
class Ctrl_Firebase : public engine::Behaviour {
public:
    engine::Ref<Ctrl_UserData> m_userData;
    engine::Ref<Ctrl_Facebook> SignFacebook;
    engine::Ref<Ctrl_AppleID> SignAppleID;
    engine::Ref<Ctrl_Google> SignGoogle;

    bool m_bInitialized = false;  // remote configuration fetched and activated
    bool m_remoteConfigFetched = false;  // the last fetch reached the server
    backend::client::Auth* auth = nullptr;      // the client's, while it runs
    std::optional<backend::client::User> user;  // the current account
    backend::client::Database* db = nullptr;
    bool m_signedIn = false;
    std::string m_FCM_token;
    ActiveStateInfo serverState;
    bool m_isFirstLoadUserData = false;

    Ctrl_Firebase();
    ~Ctrl_Firebase() override;
    void Awake() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

    bool IsInitialized() const { return auth && m_bInitialized; }
    bool IsLogged() const { return m_signedIn; }
    bool IsFirstLoadUserData() const { return m_isFirstLoadUserData; }
    bool IsAnonymousAccount() const { return user && user->isAnonymous; }
    const std::string& FCM_TOKEN() const { return m_FCM_token; }
    static nlohmann::json SVR_TIME();

    // Connects to the backend named by the deployment settings, follows the account state and
    // fetches the remote configuration.
    void OnInitialize();
    RemoteConfigValue GetRemoteConfig(const std::string& key) const;

    void OnLogin_Anonymously();
    void OnSingnWithGoogle();
    void OnSingnWithFacebook();
    void OnSingnWithAppleID();
    // Signs out and quits.
    void SignOut();
    // Called by the platform's push service with each new registration token.
    void OnTokenReceived(const std::string& token);

    void GetDB_GameConfig();
    // Calls back with true when the player has no record yet; never when the read fails.
    void CheckNewUser(std::function<void(bool isNew)> callback);
    void SetNewUser();
    void UpdateUserData();
    void SetConnectedMark();
    void SetAutoChecked_ActiveState();
    void SetAutoChecked_Private_UserData();
    void SendLog(nlohmann::json dict = nlohmann::json::object());

private:
    // A database listener and the task that applies its values.
    struct Following {
        std::optional<int> listener;
        engine::TaskHandle task;
    };

    void ConnectClient();
    void OnAuthStateChanged(const std::optional<backend::client::User>& current);
    void ApplyServiceState(const nlohmann::json& value);
    void ApplyUserData(const nlohmann::json& value);
    void OnSocialSignInDone(const backend::client::Result<backend::client::User>& result);
    static void SetSocialLogined();
    std::string UserPath(const std::string& root) const;
    void Follow(Following& following, const std::string& path, void (Ctrl_Firebase::*apply)(const nlohmann::json&));
    void StopFollowing(Following& following);
    void RegisterPushToken();

    engine::Task Act_Initialize();
    engine::Task Act_FollowAccount(engine::Channel<std::optional<backend::client::User>> states);
    engine::Task Act_Apply(engine::Channel<nlohmann::json> values, void (Ctrl_Firebase::*apply)(const nlohmann::json&));
    void StartSignIn(engine::Task task);
    engine::Task Act_SignAnonymously();
    engine::Task Act_SignGoogle();
    engine::Task Act_SignFacebook();
    engine::Task Act_SignAppleID();
    engine::Task SignInOrLink(nlohmann::json credential);
    engine::Task Act_GetGameConfig();
    engine::Task Act_CheckNewUser(std::function<void(bool isNew)> callback, std::string path);

    engine::TaskHandle m_signInTask;
    Following m_activeStateFollowing;
    Following m_userDataFollowing;
    std::unique_ptr<backend::client::Client> m_client;  // last, so it goes first and its threads end before the rest
};
