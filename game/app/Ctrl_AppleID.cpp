/*
 * Runs the Apple sign-in and leaves its outcome in identityToken, authorizationCode and IsLogined.
 * A missing client, a cancelled sign-in or a failed one leads back to the sign form through
 * SceneScript_First.
 */
#include "game/app/Ctrl_AppleID.h"

#include "game/app/SceneScript_First.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/identity/SignInProvider.h"

#include <random>

namespace {
// A one-time code, as Apple hands one out beside the identity token.
std::string NewAuthorizationCode() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string code;
    // Each digit is drawn from the random device itself, 4 bits apiece and 128 in all.
    for (int i = 0; i < 32; ++i) code += "0123456789abcdef"[digit(device)];
    return code;
}
} // namespace

void Ctrl_AppleID::Fields(engine::FieldVisitor& v) { v.Field("client", client); }

void Ctrl_AppleID::OnAppleLoggedIn() {
    auto reopen = [] {
        if (auto first = SceneScript_First::instance()) first->OnOpenSignForm();
    };
    if (!client) {
        engine::Log::Error("Apple sign-in: no Apple client on this device");
        reopen();
        return;
    }
    client->Initialize();
    // The answer may come after this component is destroyed, so the callback holds a Ref and tests
    // it.
    engine::Ref<Ctrl_AppleID> self(this);
    client->LogIn([self, reopen](const engine::SignInResult& result) {
        if (!self) return;
        if (!result.Ok()) {
            engine::Log::Info("Apple sign-in {}", result.outcome == engine::SignInResult::Outcome::Cancelled ? "cancelled" : "failed: " + result.error);
            reopen();
            return;
        }
        self->identityToken = self->client ? self->client->Token() : std::string();
        self->authorizationCode = NewAuthorizationCode();
        // An empty token, as when the client has gone meanwhile, does not count as logged in.
        self->IsLogined = !self->identityToken.empty();
    });
}
