#pragma once

#include "backend/client/ClientResult.h"
#include "backend/client/HttpTransport.h"
#include "backend/client/TaskRunner.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace backend::client {

// Remote configuration: fetched values wait until Activate makes them the ones read. Nothing
// is read before a first activation: every key then reads empty.
//
// Threads: Fetch's callback runs on the client's worker thread; the getters work on any thread.
class RemoteConfig {
public:
    RemoteConfig(std::string baseUrl, TaskRunner& worker, HttpTransport& workerHttp);

    // Fetches unless the last successful fetch is younger than cacheAge (zero: always fetch).
    void Fetch(std::chrono::seconds cacheAge, Callback<Nothing> done = {});
    // Makes the fetched values active; false when there was nothing new to activate.
    bool Activate();

    std::string GetString(const std::string& key) const;
    // The value as an integer; 0 when absent or not a number.
    std::int64_t GetInt(const std::string& key) const;
    nlohmann::json All() const;

private:
    std::string m_baseUrl;
    TaskRunner& m_worker;
    HttpTransport& m_workerHttp;

    mutable std::mutex m_mutex;
    std::optional<nlohmann::json> m_fetched;
    std::optional<std::chrono::steady_clock::time_point> m_fetchedAt;
    nlohmann::json m_active = nlohmann::json::object();
};

} // namespace backend::client
