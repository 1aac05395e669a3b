#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class SignInProvider;
}

// Google Play Games sign-in as the backend controller sees it: the provider client (`client`, wired
// in the scene) signs the player in and hands out the server authorisation code.
class Ctrl_Google : public engine::Behaviour {
public:
    engine::Ref<engine::SignInProvider> client;
    bool IsInitialized = false;

    virtual bool ISLogined() const;
    // Configures the client to hand out a server authorisation code.
    virtual void InitializeGPG();
    // Asks the platform's player to sign in; ISLogined turns true when that succeeds. A failure or a
    // cancel reopens the first scene's sign-in form.
    virtual void OnGoogleLoggedIn();
    virtual std::string GetServerAuthCode();

    void Fields(engine::FieldVisitor& v) override;
};
