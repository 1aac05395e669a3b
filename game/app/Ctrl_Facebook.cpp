/*
 * Adapts a sign-in provider client to the steps the backend controller takes: initialise, wait
 * until ready, log in, wait until logged in, then read the token. A successful login is only
 * logged here; the controller notices it by polling IsFacebookLoggedIn. Without a client the
 * queries answer false or an empty string.
 */
#include "game/app/Ctrl_Facebook.h"

#include "game/app/SceneScript_First.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/identity/SignInProvider.h"

namespace {
constexpr const char* kReadPermissions[] = {"public_profile", "email"};
}

void Ctrl_Facebook::Fields(engine::FieldVisitor& v) { v.Field("client", client); }

bool Ctrl_Facebook::IsFacebookInitialized() const { return client && client->IsInitialized(); }
bool Ctrl_Facebook::IsFacebookLoggedIn() const { return client && client->IsLoggedIn(); }
std::string Ctrl_Facebook::strAccessToken() const { return client ? client->Token() : std::string(); }

void Ctrl_Facebook::InitializeFacebook() {
    if (IsFacebookInitialized()) {
        ActivateApp();
        return;
    }
    if (!client) {
        engine::Log::Error("Failed to Initialize the Facebook SDK");
        return;
    }
    client->Initialize();
    // While Facebook's own screen covers the game, the game stands still.
    m_onScreen = client->OnScreenShown.Subscribe([this](bool covered) { OnHideUnity(!covered); });
    ActivateApp();
}

void Ctrl_Facebook::ActivateApp() { engine::Log::Debug("Facebook: app activated"); }

// The subscription reports "covered" while this takes "shown", hence the negation there: covered =
// true arrives as false and sets the time scale to 0.
void Ctrl_Facebook::OnHideUnity(bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.f : 0.f); }

void Ctrl_Facebook::OnFacebookLoggedIn() {
    if (!client) return;
    // The answer can come much later, so the callback keeps a Ref it can test before use.
    engine::Ref<Ctrl_Facebook> self(this);
    client->LogIn([self](const engine::SignInResult& result) {
        if (result.Ok()) {
            engine::Log::Info("Facebook user id: {}", self && self->client ? self->client->Account() : std::string());
            for (const char* permission : kReadPermissions) engine::Log::Info("Facebook permission: {}", permission);
            return;
        }
        // Cancel and failure share this path; an error text adds the second line.
        engine::Log::Info("User cancelled login");
        if (!result.error.empty()) engine::Log::Info("FB AuthCallback Error {}", result.error);
        if (auto first = SceneScript_First::instance()) first->OnOpenSignForm();
    });
}
