#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class SignInProvider;
}

// Sign in with Apple as the backend controller sees it. The platform's Apple sign-in fills the three
// members; here the provider client (`client`, wired in the scene) does, through OnAppleLoggedIn.
class Ctrl_AppleID : public engine::Behaviour {
public:
    engine::Ref<engine::SignInProvider> client;
    bool IsLogined = false;
    std::string identityToken;
    std::string authorizationCode;

    bool IsInitialized() const { return IsLogined && !identityToken.empty() && !authorizationCode.empty(); }

    void InitializeAppleID() {}
    // Shows Apple's sign-in; on success fills the members, on a failure or cancel reopens the first
    // scene's sign-in form.
    void OnAppleLoggedIn();

    void Fields(engine::FieldVisitor& v) override;
};
