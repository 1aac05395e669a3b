/*
 * Gives tests a second, privileged view of the embedded backend, through a client separate from
 * the game's. The constructor writes an operator account straight into the backend's store and
 * then signs in with it. Get and Set turn the client's callbacks into blocking calls through Wait
 * and throw when the result is an error.
 */
#pragma once

#include "EmbeddedBackend.h"

#include "backend/client/Client.h"
#include "backend/server/OperatorAccounts.h"
#include "backend/store/StoreFactory.h"

#include <future>
#include <stdexcept>
#include <string>

// An operator of the backend on its own client: reads and writes anything, as the admin tools do.
class BackendOperator {
public:
    explicit BackendOperator(const EmbeddedBackend& backend) : m_client({backend.BaseUrl(), ""}) {
        const std::string email = "operator@lumivale.test", password = "operator-password";
        // The account has to exist in the store before the sign-in below can succeed.
        backend::OperatorAccounts::Add(*backend::StoreFactory::Open(backend.StoreAddress()), email, password);
        auto signedIn = Wait<backend::client::User>([&](auto done) {
            m_client.GetAuth().SignInWithCredential(backend::client::Auth::PasswordCredential(email, password), done);
        });
        if (!signedIn.Ok()) throw std::runtime_error("operator sign-in failed: " + signedIn.Error().message);
    }

    nlohmann::json Get(const std::string& path) {
        auto result = Wait<nlohmann::json>([&](auto done) { m_client.GetDatabase().Reference(path).GetValue(done); });
        if (!result.Ok()) throw std::runtime_error("read of " + path + " failed: " + result.Error().message);
        return result.Value();
    }

    void Set(const std::string& path, const nlohmann::json& value) {
        auto result = Wait<nlohmann::json>([&](auto done) { m_client.GetDatabase().Reference(path).SetValue(value, done); });
        if (!result.Ok()) throw std::runtime_error("write of " + path + " failed: " + result.Error().message);
    }

    backend::client::Auth& GetAuth() { return m_client.GetAuth(); }

    // Runs one call of the client and waits for its completion.
    template <typename T, typename Call>
    static backend::client::Result<T> Wait(Call call) {
        // Captured by reference, which holds because get() does not return before the callback has
        // delivered a result. There is no time limit, and the completion must not depend on this
        // thread, which is blocked meanwhile.
        std::promise<backend::client::Result<T>> promise;
        call([&promise](const backend::client::Result<T>& result) { promise.set_value(result); });
        return promise.get_future().get();
    }

private:
    backend::client::Client m_client;
};
