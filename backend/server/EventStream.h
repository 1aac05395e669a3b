#pragma once

#include "backend/server/AuthContext.h"
#include "backend/server/HttpTypes.h"
#include "backend/server/SlotLimit.h"
#include "backend/store/Store.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace backend {

// One Server-Sent Events connection listening to one path, or to none (a presence stream that
// only carries on-disconnect writes). Frames are queued from any thread and
// written in order on the connection's strand. The stream ends when the peer closes, a write fails,
// or the queue grows past its limit; then `onClosed` runs once.
class EventStream : public std::enable_shared_from_this<EventStream> {
public:
    using Frame = std::shared_ptr<const std::string>;
    using ClosedHandler = std::function<void(EventStream&)>;

    EventStream(tcp::socket socket, std::string connectionId, std::optional<std::string> path, std::optional<AuthContext> auth,
                std::chrono::seconds keepAlive, ClosedHandler onClosed);

    // Keeps the slots (its connection's, its account's) until the stream closes. Call before Start.
    void Hold(std::vector<SlotLimit::Slot> slots) { m_held = std::move(slots); }
    // Starts the keep-alive timer and watching for the peer to go away.
    void Start();
    void Send(Frame frame);
    // Sends the frame, then closes the stream.
    void SendAndClose(Frame frame);
    void Close();

    // An SSE event as one HTTP chunk: "event: <name>\ndata: <json>\n\n".
    static Frame MakeEvent(const std::string& name, const nlohmann::json& data);
    // The same with the data already as JSON text.
    static Frame MakeEventFromText(const std::string& name, const std::string& data);

    const std::string& ConnectionId() const { return m_connectionId; }
    const std::optional<std::string>& Path() const { return m_path; }
    const std::optional<AuthContext>& Auth() const { return m_auth; }

    // Registers a write for when the stream ends; `persist` runs under the same lock, so a stream
    // that is closing never leaves a registration behind. False when the stream has already ended.
    bool AddDisconnectWrite(const TreeWrite& write, const std::function<void()>& persist);
    void RemoveDisconnectWrites(const std::string& pathPrefix);
    std::vector<TreeWrite> TakeDisconnectWrites();

private:
    void Enqueue(Frame frame, bool closeAfter);
    void WriteNext();
    void ScheduleKeepAlive();
    void WatchPeer();
    void CloseOnStrand();

    tcp::socket m_socket;
    net::steady_timer m_keepAliveTimer;
    std::string m_connectionId;
    std::optional<std::string> m_path;
    std::optional<AuthContext> m_auth;
    std::chrono::seconds m_keepAlive;
    ClosedHandler m_onClosed;

    // Touched on the strand only.
    std::deque<Frame> m_queue;
    std::size_t m_queuedBytes = 0;
    bool m_writing = false;
    bool m_closeAfterQueue = false;
    bool m_closed = false;
    char m_readBuffer[64];
    std::vector<SlotLimit::Slot> m_held;

    std::mutex m_disconnectMutex;
    bool m_ended = false;
    std::map<std::string, nlohmann::json> m_disconnectWrites;
};

} // namespace backend
