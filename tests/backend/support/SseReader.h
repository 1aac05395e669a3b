#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace backend::test {

// Reads a Server-Sent Events stream on its own thread and queues its events.
class SseReader {
public:
    struct Event {
        std::string name;
        nlohmann::json data;
    };

    SseReader(const std::string& baseUrl, const std::string& target);
    ~SseReader();
    SseReader(const SseReader&) = delete;
    SseReader& operator=(const SseReader&) = delete;

    int Status() const { return m_status; }
    // The next event, or nullopt when none comes in time.
    std::optional<Event> Next(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Reads the `connected` event (and the first `put` of a listening stream); the connection id.
    std::string Connect(bool listening = true);
    // True once the server has ended the stream.
    bool WaitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    int KeepAlives() const;
    // Closes the connection from this side.
    void Close();

private:
    void ReadLoop();
    void Consume(const std::string& text);

    struct Connection;
    std::unique_ptr<Connection> m_connection;
    int m_status = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Event> m_events;
    std::string m_pending;
    int m_keepAlives = 0;
    bool m_ended = false;
};

} // namespace backend::test
