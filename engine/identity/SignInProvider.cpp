/*
 * Signs a player in by asking the picker for an account, then posting its name to the server for a
 * token. LogIn opens the picker, whose answer either ends the attempt as cancelled or starts
 * Act_FetchToken as a task. Token and account are stored only on success, so a failed attempt
 * leaves earlier ones in place. The server address is shared by all providers.
 */
#include "engine/identity/SignInProvider.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/identity/AccountPicker.h"
#include "engine/net/HttpClient.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
std::string& ServerAddress() {
    static std::string address;
    return address;
}

// The server's own words when it gave them ({"error": {"message": ...}} or {"error": "..."}).
std::string ErrorText(const HttpRequest& request) {
    if (request.IsTransportError()) return "Could not reach the sign-in service: " + request.ErrorText();
    // With exceptions off, a body that is not JSON gives a discarded value, which fails is_object
    // and leads to the status code message.
    auto body = nlohmann::json::parse(request.Text(), nullptr, false);
    if (body.is_object() && body.contains("error")) {
        const auto& error = body["error"];
        if (error.is_object() && error.value("message", "") != "") return error.value("message", "");
        if (error.is_string()) return error.get<std::string>();
    }
    return "The sign-in service answered " + std::to_string(request.StatusCode()) + ".";
}
} // namespace

// Trailing slashes go because Act_FetchToken appends a path that begins with one.
void SignInProvider::SetServer(std::string baseUrl) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    ServerAddress() = std::move(baseUrl);
}

const std::string& SignInProvider::Server() { return ServerAddress(); }

void SignInProvider::Fields(FieldVisitor& v) {
    v.Field("provider", provider);
    v.Field("title", title);
    v.Field("accent", accent);
    v.Field("picker", picker);
}

void SignInProvider::LogIn(std::function<void(const SignInResult&)> done) {
    if (!picker) {
        if (done) done({SignInResult::Outcome::Failed, "This device has no " + provider + " sign-in."});
        return;
    }
    m_loggingIn = true;
    OnScreenShown.Raise(true);
    // The picker can outlive this component; the reference then tests false and the answer is
    // dropped without calling done.
    Ref<SignInProvider> self(this);
    picker->Open(title, accent, [self, done](std::optional<std::string> account) {
        if (!self) return;
        self->OnScreenShown.Raise(false);
        if (!account) {
            self->m_loggingIn = false;
            if (done) done({SignInResult::Outcome::Cancelled, {}});
            return;
        }
        // m_loggingIn stays true here, as the attempt lasts until the request has finished.
        self->StartTask(self->Act_FetchToken(*account, done));
    });
}

// Both parameters are taken by value because the coroutine goes on after its caller has returned.
Task SignInProvider::Act_FetchToken(std::string account, std::function<void(const SignInResult&)> done) {
    const std::string url = Server() + "/dev/providers/" + provider + "/token";
    auto request = HttpClient::Shared().PostJson(url, nlohmann::json{{"account", account}}.dump());
    co_await WaitDone(request);
    m_loggingIn = false;
    std::string token;
    if (request->Succeeded()) {
        auto body = nlohmann::json::parse(request->Text(), nullptr, false);
        // A missing or non-string token leaves the string empty, which counts as a failure below
        // even when the request succeeded.
        if (body.is_object() && body.contains("token") && body["token"].is_string()) token = body["token"].get<std::string>();
    }
    if (token.empty()) {
        SignInResult failed{SignInResult::Outcome::Failed, request->Succeeded() ? "The sign-in service gave no token." : ErrorText(*request)};
        Log::Warn("{} sign-in failed: {}", provider, failed.error);
        if (done) done(failed);
        co_return;
    }
    // Stored before done runs, so the callback already finds the new token and account.
    m_token = std::move(token);
    m_account = std::move(account);
    if (done) done({SignInResult::Outcome::SignedIn, {}});
}

void SignInProvider::LogOut() {
    m_token.clear();
    m_account.clear();
}

} // namespace engine
