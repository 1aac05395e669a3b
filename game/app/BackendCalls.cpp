/*
 * Turns the backend client's callback calls into awaitable Calls. Each one-shot function hands
 * Await a lambda that starts the SDK call, and the Result, success or error, goes to the waiting
 * task. Listen and FollowAccount forward repeated values into a channel instead, and return the
 * int that the SDK gave for the registration.
 */
#include "game/app/BackendCalls.h"

#include "engine/core/Log.h"

using backend::client::Result;

namespace BackendCalls {

namespace {

// Starts an SDK call whose callback takes a Result<T>, delivering that result to the awaiting task.
template <typename T, typename Start>
Call<T> Await(Start start) {
    // The lambdas capture by reference, here and in the callers, which relies on Call::Start
    // running them before it returns. deliver is copied into the callback, since the answer may
    // come after this frame is gone.
    return Call<T>::Start([&](typename Call<T>::Deliver deliver) {
        start([deliver](const Result<T>& result) { deliver(result); });
    });
}

} // namespace

Call<nlohmann::json> Read(const backend::client::DatabaseReference& reference) {
    return Await<nlohmann::json>([&](auto done) { reference.GetValue(done); });
}

Call<nlohmann::json> ReadChildrenEqualTo(const backend::client::DatabaseReference& reference, const std::string& childPath,
                                         const nlohmann::json& value) {
    return Await<nlohmann::json>([&](auto done) { reference.GetChildrenEqualTo(childPath, value, done); });
}

Call<nlohmann::json> Set(const backend::client::DatabaseReference& reference, const nlohmann::json& value) {
    return Await<nlohmann::json>([&](auto done) { reference.SetValue(value, done); });
}

Call<nlohmann::json> Update(const backend::client::DatabaseReference& reference, const nlohmann::json& children) {
    return Await<nlohmann::json>([&](auto done) { reference.UpdateChildren(children, done); });
}

Call<std::string> Push(const backend::client::DatabaseReference& reference, const nlohmann::json& value) {
    return Await<std::string>([&](auto done) { reference.Push(value, done); });
}

Call<backend::client::User> SignInAnonymously(backend::client::Auth& auth) {
    return Await<backend::client::User>([&](auto done) { auth.SignInAnonymously(done); });
}

Call<backend::client::User> SignInWithCredential(backend::client::Auth& auth, const nlohmann::json& credential) {
    return Await<backend::client::User>([&](auto done) { auth.SignInWithCredential(credential, done); });
}

Call<backend::client::User> LinkWithCredential(backend::client::Auth& auth, const nlohmann::json& credential) {
    return Await<backend::client::User>([&](auto done) { auth.LinkWithCredential(credential, done); });
}

// The Result carries Nothing as its value, so the caller learns only whether the fetch succeeded.
Call<backend::client::Nothing> FetchRemoteConfig(backend::client::RemoteConfig& config, std::chrono::seconds cacheAge) {
    return Await<backend::client::Nothing>([&](auto done) { config.Fetch(cacheAge, done); });
}

Call<std::int64_t> FetchServerTime(backend::client::Client& client) {
    return Await<std::int64_t>([&](auto done) { client.FetchServerTime(done); });
}

// The channel and the label are held by the callbacks themselves, so the caller's own copies may
// go away. An error is logged but not sent: a task waiting on the channel is not woken by it.
int Listen(const backend::client::DatabaseReference& reference, engine::Channel<nlohmann::json> values, std::string what) {
    return reference.Listen([values](const nlohmann::json& value) { values.Send(value); },
                            [what = std::move(what)](const backend::client::ClientError& error) {
                                engine::Log::Error("{} listener: {}", what, error.message);
                            });
}

// An empty optional is sent on like a user, so the receiving task must handle both.
int FollowAccount(backend::client::Auth& auth, engine::Channel<std::optional<backend::client::User>> states) {
    return auth.AddStateListener([states](const std::optional<backend::client::User>& current) { states.Send(current); });
}

} // namespace BackendCalls
