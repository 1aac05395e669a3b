#pragma once

#include "game/app/BackendCalls.h"

#include "backend/client/User.h"

#include "engine/core/Channel.h"
#include "engine/core/Task.h"

#include <memory>
#include <optional>
#include <string>

namespace backend::client {
class Auth;
class Client;
class Database;
} // namespace backend::client

// An admin tool's own connection to the backend, apart from the game's: its own client, with its
// authentication and database handles, and the operator's account as the state changes report it.
// The sign-in is not kept on disk: each run of a tool signs in afresh.
class OperatorSession {
public:
    OperatorSession();
    ~OperatorSession();

    backend::client::Auth* auth = nullptr;
    backend::client::Database* db = nullptr;
    std::optional<backend::client::User> user;  // the current account
    bool signedIn = false;

    // Connects to the backend the deployment settings name (the embedded one or --backend).
    void Connect();
    // Ends the connection; answers still on their way are dropped.
    void Disconnect();
    // Applies the account's state changes as they come; run it as a task of the tool.
    engine::Task FollowAccount();
    BackendCalls::Call<backend::client::User> SignIn(const std::string& email, const std::string& password);
    void SignOut();

private:
    void OnStateChanged(const std::optional<backend::client::User>& current);

    engine::Channel<std::optional<backend::client::User>> m_states;
    std::unique_ptr<backend::client::Client> m_client;
};
