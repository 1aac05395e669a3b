#pragma once

#include "backend/client/Auth.h"
#include "backend/client/ClientResult.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace backend::client {

// A Server-Sent Events stream on a thread of its own. It reconnects with growing pauses after
// network failures (a dead connection shows as no keep-alive for a while) and gives up on
// refusals: a `cancel` event or a 4xx answer ends it through onFatal.
//
// Threads: both handlers run on the stream's own thread.
class StreamConnection {
public:
    struct Handlers {
        std::function<void(const std::string& event, const nlohmann::json& data)> onEvent;
        std::function<void(const ClientError& error)> onFatal;
    };

    // `url` is the stream's address without a token; the current ID token is added on each connect.
    StreamConnection(std::string url, Auth& auth, Handlers handlers);
    ~StreamConnection();
    StreamConnection(const StreamConnection&) = delete;
    StreamConnection& operator=(const StreamConnection&) = delete;

    // Ends the stream and waits for its thread (not callable from a handler).
    void Stop();
    // Asks the stream to end without waiting (callable from a handler).
    void RequestStop();
    bool OnOwnThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    static constexpr auto kFirstPause = std::chrono::milliseconds(250);
    static constexpr auto kLongestPause = std::chrono::seconds(30);
    // The server writes a keep-alive every 15 s; this much silence means the connection is gone.
    static constexpr long kSilenceSeconds = 45;

private:
    struct Attempt {
        void* handle = nullptr;
        long status = 0;
        bool connected = false;
        bool cancelled = false;
        nlohmann::json cancelData;
        std::string errorBody;
        std::string pending;
    };

    void Run();
    void RunOnce(const std::string& token, Attempt& attempt);
    void Consume(Attempt& attempt, const char* data, std::size_t size);
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self);
    bool Pause(std::chrono::milliseconds duration);

    std::string m_url;
    Auth& m_auth;
    Handlers m_handlers;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    void* m_multi = nullptr;
    Attempt* m_attempt = nullptr;
    std::thread m_thread;
};

} // namespace backend::client
