#pragma once

#include "engine/core/Behaviour.h"

#include <string>

// Google Play Games sign-in as the backend controller sees it. A platform's client derives from this
// and fills the members; this base has no client, so its player never gets signed in.
class Ctrl_Google : public engine::Behaviour {
public:
    bool IsInitialized = false;

    virtual bool ISLogined() const { return false; }
    // Configures the client to hand out a server authorisation code.
    virtual void InitializeGPG();
    // Asks the platform's player to sign in; ISLogined turns true when that succeeds.
    virtual void OnGoogleLoggedIn();
    virtual std::string GetServerAuthCode();
};
