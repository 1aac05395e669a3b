/*
 * Opens a backend client from the deployment settings and keeps the operator's account in step
 * with it. Connect hands the authentication object and the m_states channel to BackendCalls;
 * FollowAccount then takes states off that channel one by one and copies them into user and
 * signedIn. Connect has to come before SignIn, which dereferences auth.
 */
#include "game/app/admin/OperatorSession.h"

#include "game/app/DeploymentSettings.h"

#include "backend/client/Client.h"

#include "engine/core/Log.h"

OperatorSession::OperatorSession() = default;
OperatorSession::~OperatorSession() = default;

void OperatorSession::Connect() {
    const std::string& address = DeploymentSettings::Current().backend_base_url;
    if (address.empty()) engine::Log::Error("admin tools: no backend address (the embedded backend did not start)");
    m_client = std::make_unique<backend::client::Client>(backend::client::Client::Options{address, ""});
    auth = &m_client->GetAuth();
    db = &m_client->GetDatabase();
    BackendCalls::FollowAccount(*auth, m_states);
}

void OperatorSession::Disconnect() {
    // The handles were taken from the client, so they are cleared before it is destroyed; a later
    // SignOut then does nothing.
    auth = nullptr;
    db = nullptr;
    m_client.reset();
}

engine::Task OperatorSession::FollowAccount() {
    while (true) {
        auto state = co_await m_states.Next();
        OnStateChanged(state);
    }
}

void OperatorSession::OnStateChanged(const std::optional<backend::client::User>& current) {
    // A state with the same uid still refreshes user but leaves signedIn alone.
    bool changed = current.has_value() != user.has_value() || (current && current->uid != user->uid);
    user = current;
    if (changed) signedIn = current.has_value();
}

BackendCalls::Call<backend::client::User> OperatorSession::SignIn(const std::string& email, const std::string& password) {
    return BackendCalls::SignInWithCredential(*auth, backend::client::Auth::PasswordCredential(email, password));
}

void OperatorSession::SignOut() {
    if (auth) auth->SignOut();
}
