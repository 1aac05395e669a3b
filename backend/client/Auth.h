#pragma once

#include "backend/client/ClientResult.h"
#include "backend/client/HttpTransport.h"
#include "backend/client/SessionFile.h"
#include "backend/client/TaskRunner.h"
#include "backend/client/User.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace backend::client {

// Accounts: sign-in of every kind, linking, sign-out, the current account, state listeners and
// ID tokens that refresh themselves. The sign-in is kept in a file, so a restarted program is
// still signed in.
//
// Threads: completion callbacks and state listeners run on the client's worker thread.
class Auth {
public:
    using StateListener = std::function<void(const std::optional<User>&)>;

    Auth(std::string baseUrl, const std::string& sessionFile, TaskRunner& worker, HttpTransport& workerHttp);

    std::optional<User> CurrentUser() const;
    // Called once with the current state, then after every sign-in, link and sign-out.
    int AddStateListener(StateListener listener);
    void RemoveStateListener(int id);

    void SignInAnonymously(Callback<User> done = {});
    void SignInWithCredential(const nlohmann::json& credential, Callback<User> done = {});
    // Adds the provider account to the signed-in account; the uid stays.
    void LinkWithCredential(const nlohmann::json& credential, Callback<User> done = {});
    // Forgets the sign-in at once and ends the session on the server.
    void SignOut(Callback<Nothing> done = {});

    static nlohmann::json PlayGamesCredential(const std::string& serverAuthCode);
    static nlohmann::json FacebookCredential(const std::string& accessToken);
    static nlohmann::json AppleCredential(const std::string& idToken, const std::string& authorizationCode);
    static nlohmann::json PasswordCredential(const std::string& email, const std::string& password);
    // A provider token from the server's development provider (when it has one on).
    void DevProviderToken(const std::string& provider, const std::string& account, Callback<std::string> done);

    // A valid ID token for the SDK's requests ("" when signed out), refreshed when it is near its
    // end or `forceRefresh`. Blocks; callable from any thread.
    Result<std::string> IdToken(bool forceRefresh = false);

private:
    struct Session {
        User user;
        std::string idToken;
        std::string refreshToken;
        std::chrono::steady_clock::time_point expires;
    };

    void SignIn(const std::string& endpoint, const nlohmann::json& body, bool withToken, const Callback<User>& done);
    void Adopt(const nlohmann::json& answer);
    void Forget();
    void NotifyListeners();

    std::string m_baseUrl;
    SessionFile m_file;
    TaskRunner& m_worker;
    HttpTransport& m_workerHttp;

    mutable std::mutex m_mutex;
    std::optional<Session> m_session;
    std::map<int, StateListener> m_listeners;
    int m_nextListener = 1;

    std::mutex m_refreshMutex;
    HttpTransport m_refreshHttp;
};

} // namespace backend::client
