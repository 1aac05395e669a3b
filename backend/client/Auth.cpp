/*
 * Keeps one account session in memory and on disk and trades with the server for its tokens.
 * Sign-in and linking post a request to the worker, Adopt stores the answer, the listeners are
 * told, and then the caller's callback runs. IdToken hands out the short-lived token and renews it
 * with the refresh token, on whichever thread asks. m_mutex guards the session and the listeners
 * and is not held during a request, while m_refreshMutex lets one token request through at a time.
 */
#include "backend/client/Auth.h"

#include <spdlog/spdlog.h>

namespace backend::client {
namespace {

// Tokens are renewed this long before they run out, so a request never carries a stale one.
constexpr auto kRefreshMargin = std::chrono::seconds(60);

// An empty token gives no header at all rather than a Bearer line with nothing after it.
std::vector<std::string> BearerHeader(const std::string& token) {
    if (token.empty()) return {};
    return {"Authorization: Bearer " + token};
}

} // namespace

Auth::Auth(std::string baseUrl, const std::string& sessionFile, TaskRunner& worker, HttpTransport& workerHttp)
    : m_baseUrl(std::move(baseUrl)), m_file(sessionFile), m_worker(worker), m_workerHttp(workerHttp) {
    // A sign-in kept for another server is of no use here.
    if (auto kept = m_file.Load(); kept && (*kept)["baseUrl"] == m_baseUrl) {
        // Only the user and the refresh token are kept on disk. The empty ID token makes the first
        // IdToken call fetch a new one, while CurrentUser can answer before any request is made.
        m_session = Session{User::FromJson((*kept)["user"]), "", (*kept)["refreshToken"], {}};
    }
}

std::optional<User> Auth::CurrentUser() const {
    std::lock_guard lock(m_mutex);
    if (!m_session) return std::nullopt;
    return m_session->user;
}

int Auth::AddStateListener(StateListener listener) {
    int id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextListener++;
        m_listeners[id] = std::move(listener);
    }
    // The first call goes through the worker too, so the listener does not run inside this method.
    // It is looked up again by id there, and one removed in the meantime is not called.
    m_worker.Post([this, id] {
        StateListener listener;
        {
            std::lock_guard lock(m_mutex);
            auto found = m_listeners.find(id);
            if (found == m_listeners.end()) return;
            listener = found->second;
        }
        // Called on a copy with the lock released, because CurrentUser takes m_mutex itself and
        // the mutex is not recursive.
        listener(CurrentUser());
    });
    return id;
}

void Auth::RemoveStateListener(int id) {
    std::lock_guard lock(m_mutex);
    m_listeners.erase(id);
}

// Copies the listeners and the user first and calls them without the lock, so a listener may add
// or remove listeners. One removed after the copy was made still gets this call. On the worker the
// calls happen at once, so they are over before the method returns; from another thread they are
// posted.
void Auth::NotifyListeners() {
    std::vector<StateListener> listeners;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, listener] : m_listeners) listeners.push_back(listener);
    }
    auto user = CurrentUser();
    auto notify = [listeners, user] {
        for (const auto& listener : listeners) listener(user);
    };
    if (m_worker.OnWorkerThread()) {
        notify();
    } else {
        m_worker.Post(notify);
    }
}

void Auth::Adopt(const nlohmann::json& answer) {
    // The expiry is kept on the steady clock, so changes to the system time do not move it. An
    // answer without expiresIn counts as 3600 seconds, and with the 60 second margin such a token
    // is renewed from about 3540 seconds on.
    Session session{User::FromJson(answer), answer.value("idToken", ""), answer.value("refreshToken", ""),
                    std::chrono::steady_clock::now() + std::chrono::seconds(answer.value("expiresIn", 3600))};
    m_file.Save({{"baseUrl", m_baseUrl}, {"refreshToken", session.refreshToken}, {"user", session.user.ToJson()}});
    std::lock_guard lock(m_mutex);
    m_session = std::move(session);
}

void Auth::Forget() {
    m_file.Remove();
    std::lock_guard lock(m_mutex);
    m_session.reset();
}

// The shared path of every sign-in and of linking, run wholly on the worker. A failure reaches
// done and leaves the current session as it was, except that fetching the token for a link may
// itself end a refused session.
void Auth::SignIn(const std::string& endpoint, const nlohmann::json& body, bool withToken, const Callback<User>& done) {
    m_worker.Post([this, endpoint, body, withToken, done] {
        std::vector<std::string> headers;
        if (withToken) {
            auto token = IdToken();
            // IdToken reports a signed-out state as success with an empty string. Linking needs an
            // account, so that case is turned into a 401 here.
            if (!token.Ok() || token.Value().empty()) {
                if (done) done(Result<User>::Failure(token.Ok() ? ClientError{401, "unauthenticated", "no account is signed in"} : token.Error()));
                return;
            }
            headers = BearerHeader(token.Value());
        }
        auto answer = HttpTransport::ToJson(m_workerHttp.Send("POST", m_baseUrl + endpoint, body.dump(), headers));
        if (!answer.Ok()) {
            if (done) done(Result<User>::Failure(answer.Error()));
            return;
        }
        // The session is stored before anyone is told, so listeners and done already see the new
        // account through CurrentUser.
        Adopt(answer.Value());
        NotifyListeners();
        if (done) done(Result<User>::Success(User::FromJson(answer.Value())));
    });
}

void Auth::SignInAnonymously(Callback<User> done) { SignIn("/auth/anonymous", nlohmann::json::object(), false, done); }

void Auth::SignInWithCredential(const nlohmann::json& credential, Callback<User> done) {
    SignIn("/auth/credential", credential, false, done);
}

void Auth::LinkWithCredential(const nlohmann::json& credential, Callback<User> done) {
    SignIn("/auth/link", credential, true, done);
}

// The refresh token is copied out first because Forget wipes it, and the server needs it to end
// the session. The local sign-out does not wait for the network. If the server cannot be reached
// this is only logged, and done still reports success.
void Auth::SignOut(Callback<Nothing> done) {
    std::string refreshToken;
    {
        std::lock_guard lock(m_mutex);
        if (m_session) refreshToken = m_session->refreshToken;
    }
    Forget();
    NotifyListeners();
    m_worker.Post([this, refreshToken, done] {
        if (!refreshToken.empty()) {
            auto answer = HttpTransport::ToJson(
                m_workerHttp.Send("POST", m_baseUrl + "/auth/signout", nlohmann::json{{"refreshToken", refreshToken}}.dump()));
            if (!answer.Ok()) spdlog::warn("the server did not take the sign-out: {}", answer.Error().message);
        }
        if (done) done(Result<Nothing>::Success({}));
    });
}

nlohmann::json Auth::PlayGamesCredential(const std::string& serverAuthCode) {
    return {{"provider", "playgames"}, {"serverAuthCode", serverAuthCode}};
}

nlohmann::json Auth::FacebookCredential(const std::string& accessToken) {
    return {{"provider", "facebook"}, {"accessToken", accessToken}};
}

nlohmann::json Auth::AppleCredential(const std::string& idToken, const std::string& authorizationCode) {
    return {{"provider", "apple"}, {"idToken", idToken}, {"authorizationCode", authorizationCode}};
}

nlohmann::json Auth::PasswordCredential(const std::string& email, const std::string& password) {
    return {{"provider", "password"}, {"email", email}, {"password", password}};
}

void Auth::DevProviderToken(const std::string& provider, const std::string& account, Callback<std::string> done) {
    m_worker.Post([this, provider, account, done] {
        // The provider name becomes part of the URL path and is escaped for that, while the
        // account travels in the JSON body.
        auto answer = HttpTransport::ToJson(m_workerHttp.Send(
            "POST", m_baseUrl + "/dev/providers/" + HttpTransport::Escape(provider) + "/token",
            nlohmann::json{{"account", account}}.dump()));
        if (!done) return;
        if (!answer.Ok()) return done(Result<std::string>::Failure(answer.Error()));
        done(Result<std::string>::Success(answer.Value().value("token", "")));
    });
}

Result<std::string> Auth::IdToken(bool forceRefresh) {
    // Held to the end, so callers that arrive during a refresh wait and then find the new token
    // instead of sending a second request. It also keeps m_refreshHttp to one user at a time,
    // apart from the worker's own transport.
    std::lock_guard refreshLock(m_refreshMutex);
    std::string refreshToken;
    {
        std::lock_guard lock(m_mutex);
        if (!m_session) return Result<std::string>::Success("");
        // A token with 50 seconds left counts as stale, since now plus 60 seconds lies past its
        // end; one with ten minutes left is returned without a request.
        bool fresh = !m_session->idToken.empty() && std::chrono::steady_clock::now() + kRefreshMargin < m_session->expires;
        if (fresh && !forceRefresh) return Result<std::string>::Success(m_session->idToken);
        refreshToken = m_session->refreshToken;
    }
    auto answer = HttpTransport::ToJson(
        m_refreshHttp.Send("POST", m_baseUrl + "/auth/refresh", nlohmann::json{{"refreshToken", refreshToken}}.dump()));
    if (!answer.Ok()) {
        // A refused refresh token means the sign-in is over; a network failure keeps it for later.
        if (answer.Error().status == 401) {
            Forget();
            NotifyListeners();
        }
        return Result<std::string>::Failure(answer.Error());
    }
    {
        // Signed out (or in as someone else) while the refresh was under way: keep that.
        std::lock_guard lock(m_mutex);
        // The refresh token sent is compared with the one held now. If they differ, the answer
        // belongs to a session that has since been replaced, and adopting it would bring the old
        // account back.
        if (!m_session || m_session->refreshToken != refreshToken) {
            return Result<std::string>::Failure({401, "unauthenticated", "the account was signed out"});
        }
    }
    Adopt(answer.Value());
    return Result<std::string>::Success(answer.Value().value("idToken", ""));
}

} // namespace backend::client
