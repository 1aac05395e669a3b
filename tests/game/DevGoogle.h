#pragma once

#include "game/app/Ctrl_Google.h"

#include "backend/client/Auth.h"

#include "engine/core/Log.h"

#include <atomic>
#include <mutex>
#include <string>

// A Google adapter whose "platform" is the backend's development provider: signing in fetches a
// provider token for a named test account, which the backend then accepts as a server code.
class DevGoogle : public Ctrl_Google {
public:
    std::string account = "tilda";
    backend::client::Auth* devAuth = nullptr;

    bool ISLogined() const override { return m_logined; }

    void OnGoogleLoggedIn() override {
        engine::Log::Info("OnGoogleLoggedIn");
        devAuth->DevProviderToken("playgames", account, [this](const backend::client::Result<std::string>& token) {
            if (!token.Ok()) return;
            std::lock_guard lock(m_mutex);
            m_code = token.Value();
            m_logined = true;
        });
    }

    std::string GetServerAuthCode() override {
        Ctrl_Google::GetServerAuthCode();
        std::lock_guard lock(m_mutex);
        return m_code;
    }

private:
    std::atomic<bool> m_logined{false};
    std::mutex m_mutex;
    std::string m_code;
};
