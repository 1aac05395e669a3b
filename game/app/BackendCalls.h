#pragma once

#include "backend/client/Client.h"

#include "engine/core/Channel.h"
#include "engine/core/Pending.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// The backend SDK's calls as awaitables for game tasks:
//   auto result = co_await BackendCalls::Read(db->Reference("GameData"));
// The result comes back on the main thread; a task whose owner is destroyed meanwhile never resumes.
namespace BackendCalls {

template <typename T>
using Call = engine::Pending<backend::client::Result<T>>;

Call<nlohmann::json> Read(const backend::client::DatabaseReference& reference);
// The children whose value at `childPath` equals `value` ({} when none match).
Call<nlohmann::json> ReadChildrenEqualTo(const backend::client::DatabaseReference& reference, const std::string& childPath,
                                         const nlohmann::json& value);
Call<nlohmann::json> Set(const backend::client::DatabaseReference& reference, const nlohmann::json& value);
Call<nlohmann::json> Update(const backend::client::DatabaseReference& reference, const nlohmann::json& children);
Call<std::string> Push(const backend::client::DatabaseReference& reference, const nlohmann::json& value);

Call<backend::client::User> SignInAnonymously(backend::client::Auth& auth);
Call<backend::client::User> SignInWithCredential(backend::client::Auth& auth, const nlohmann::json& credential);
Call<backend::client::User> LinkWithCredential(backend::client::Auth& auth, const nlohmann::json& credential);

Call<backend::client::Nothing> FetchRemoteConfig(backend::client::RemoteConfig& config, std::chrono::seconds cacheAge);
Call<std::int64_t> FetchServerTime(backend::client::Client& client);

// A database listener's values (null when the node is absent) and the account changes, taken in order
// by a task with `co_await channel.Next()`. Listener errors are logged where they happen and end
// the listening.
int Listen(const backend::client::DatabaseReference& reference, engine::Channel<nlohmann::json> values, std::string what);
int FollowAccount(backend::client::Auth& auth, engine::Channel<std::optional<backend::client::User>> states);

} // namespace BackendCalls
