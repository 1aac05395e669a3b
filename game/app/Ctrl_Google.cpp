/*
 * Wraps the Play Games client for the backend controller, which initialises it, starts a login,
 * polls ISLogined and then takes the server code. A login that does not succeed, or that has no
 * client to run it, ends in a log line and the first scene's sign-in form.
 */
#include "game/app/Ctrl_Google.h"

#include "game/app/SceneScript_First.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/identity/SignInProvider.h"

void Ctrl_Google::Fields(engine::FieldVisitor& v) { v.Field("client", client); }

bool Ctrl_Google::ISLogined() const { return client && client->IsLoggedIn(); }

void Ctrl_Google::InitializeGPG() {
    engine::Log::Info("InitializeGPG");
    if (client) client->Initialize();
    IsInitialized = true;
}

void Ctrl_Google::OnGoogleLoggedIn() {
    engine::Log::Info("OnGoogleLoggedIn");
    // Captures nothing, so the login callback can hold a copy without depending on this
    // component's lifetime.
    auto reopen = [](const std::string& result) {
        engine::Log::Info("OnGoogleLoggedIn Faild {}", result);
        if (auto first = SceneScript_First::instance()) first->OnOpenSignForm();
    };
    if (!client) {
        reopen("no Play Games client on this device");
        return;
    }
    client->LogIn([reopen](const engine::SignInResult& result) {
        if (result.Ok()) return;  // the backend controller sees ISLogined
        reopen(result.outcome == engine::SignInResult::Outcome::Cancelled ? "Canceled" : result.error);
    });
}

std::string Ctrl_Google::GetServerAuthCode() {
    engine::Log::Info("GetServerAuthCode");
    return client ? client->Token() : std::string();
}
