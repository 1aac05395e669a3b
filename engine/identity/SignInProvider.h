#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/identity/SignInResult.h"

#include <functional>
#include <string>

namespace engine {

class AccountPicker;

// The client of one social sign-in provider (Google Play Games, Facebook, Apple). On this machine the
// provider is the backend's development provider: the account picker stands in for the provider's
// screen, and the server hands out a signed token for the chosen account, which the backend accepts
// as that provider's credential. The token is a secret: it is never logged.
class SignInProvider : public Behaviour {
public:
    std::string provider;     // the backend's provider id: "playgames", "facebook", "apple"
    std::string title;        // shown on the picker: "Sign in with Google"
    Color accent = Color::White();
    Ref<AccountPicker> picker;

    // Raised with true while the provider's screen covers the game, false when it is gone.
    Event<bool> OnScreenShown;

    // Where the development provider answers (the backend's base address).
    static void SetServer(std::string baseUrl);
    static const std::string& Server();

    void Initialize() { m_initialized = true; }
    bool IsInitialized() const { return m_initialized; }
    bool IsLoggedIn() const { return !m_token.empty(); }
    const std::string& Token() const { return m_token; }
    const std::string& Account() const { return m_account; }

    // Shows the picker, then fetches the chosen account's token; `done` runs once.
    void LogIn(std::function<void(const SignInResult&)> done);
    void LogOut();
    bool IsLoggingIn() const { return m_loggingIn; }

    void Fields(FieldVisitor& v) override;

private:
    Task Act_FetchToken(std::string account, std::function<void(const SignInResult&)> done);

    bool m_initialized = false;
    bool m_loggingIn = false;
    std::string m_token;
    std::string m_account;
};

} // namespace engine
