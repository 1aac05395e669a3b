#pragma once

#include "engine/core/Behaviour.h"

#include <string>

// Facebook sign-in as the backend controller sees it. A platform's client derives from this and
// fills the members; this base has no client, so it never initialises.
class Ctrl_Facebook : public engine::Behaviour {
public:
    virtual bool IsFacebookInitialized() const { return false; }
    virtual bool IsFacebookLoggedIn() const { return false; }
    virtual std::string strAccessToken() const { return {}; }

    virtual void InitializeFacebook() {}
    // Starts a login asking for "public_profile" and "email".
    virtual void OnFacebookLoggedIn() {}
};
