#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"

#include <string>

namespace engine {
class SignInProvider;
}

// Facebook sign-in as the backend controller sees it: the provider client (`client`, wired in the
// scene) signs the player in and holds the access token.
class Ctrl_Facebook : public engine::Behaviour {
public:
    engine::Ref<engine::SignInProvider> client;

    virtual bool IsFacebookInitialized() const;
    virtual bool IsFacebookLoggedIn() const;
    virtual std::string strAccessToken() const;

    virtual void InitializeFacebook();
    // Starts a login asking for "public_profile" and "email"; a failure or a cancel reopens the first
    // scene's sign-in form.
    virtual void OnFacebookLoggedIn();

    void Fields(engine::FieldVisitor& v) override;

private:
    void OnHideUnity(bool isGameShown);
    void ActivateApp();

    engine::Subscription m_onScreen;
};
