/*
 * Delivers Server-Sent Events as chunks of one unending HTTP response. Calls from other threads
 * post to the socket's executor, where frames join a queue and each finished write starts the
 * next. A keep-alive timer and a pending read run beside the writes; their handlers hold a
 * shared_ptr to the stream, so it must be owned by one before Start. Failures, overflow and
 * requested closes all end in CloseOnStrand. Disconnect writes sit apart from this, under their
 * own mutex.
 */
#include "backend/server/EventStream.h"

#include "backend/store/TreePath.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdio>

namespace backend {
namespace {

// A reader that stops reading holds memory without limit; drop it instead.
constexpr std::size_t kMaxQueuedBytes = 8 * 1024 * 1024;

const std::string kHeaders =
    "HTTP/1.1 200 OK\r\n"
    "Server: lumivale-server\r\n"
    "Content-Type: text/event-stream\r\n"
    "Cache-Control: no-cache\r\n"
    "Transfer-Encoding: chunked\r\n"
    "\r\n";

// The size line is hexadecimal: a 26-byte payload goes out as "1a", CRLF, the payload, CRLF.
EventStream::Frame Chunk(const std::string& payload) {
    char size[20];
    std::snprintf(size, sizeof size, "%zx\r\n", payload.size());
    return std::make_shared<const std::string>(size + payload + "\r\n");
}

} // namespace

// The timer is built from m_socket's executor, so m_socket must stay declared before it. A 15 s
// keep-alive gives a user timeout of 30000 ms.
EventStream::EventStream(tcp::socket socket, std::string connectionId, std::optional<std::string> path,
                         std::optional<AuthContext> auth, std::chrono::seconds keepAlive, ClosedHandler onClosed)
    : m_socket(std::move(socket)), m_keepAliveTimer(m_socket.get_executor()), m_connectionId(std::move(connectionId)),
      m_path(std::move(path)), m_auth(std::move(auth)), m_keepAlive(keepAlive), m_onClosed(std::move(onClosed)) {
    // A peer that vanishes without closing shows as keep-alives left unacknowledged.
    unsigned int userTimeoutMs = static_cast<unsigned int>(std::chrono::milliseconds(2 * m_keepAlive).count());
    ::setsockopt(m_socket.native_handle(), IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
    // Queued first, so even a frame sent before Start follows the headers.
    m_queue.push_back(std::make_shared<const std::string>(kHeaders));
    m_queuedBytes = kHeaders.size();
}

EventStream::Frame EventStream::MakeEvent(const std::string& name, const nlohmann::json& data) {
    // Without indentation the JSON stays on one line, as the data field needs; invalid UTF-8 is
    // replaced instead of throwing.
    return MakeEventFromText(name, data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

EventStream::Frame EventStream::MakeEventFromText(const std::string& name, const std::string& data) {
    // The data must hold no raw line break, which would end the data field early.
    return Chunk("event: " + name + "\ndata: " + data + "\n\n");
}

void EventStream::Start() {
    net::post(m_socket.get_executor(), [self = shared_from_this()] {
        self->WriteNext();
        self->ScheduleKeepAlive();
        self->WatchPeer();
    });
}

void EventStream::Send(Frame frame) { Enqueue(std::move(frame), false); }

void EventStream::SendAndClose(Frame frame) { Enqueue(std::move(frame), true); }

void EventStream::Close() {
    net::post(m_socket.get_executor(), [self = shared_from_this()] { self->CloseOnStrand(); });
}

void EventStream::Enqueue(Frame frame, bool closeAfter) {
    net::post(m_socket.get_executor(), [self = shared_from_this(), frame = std::move(frame), closeAfter] {
        // Once a closing frame is queued, later frames are dropped, so it stays the last.
        if (self->m_closed || self->m_closeAfterQueue) return;
        self->m_queuedBytes += frame->size();
        self->m_queue.push_back(frame);
        self->m_closeAfterQueue = closeAfter;
        // The count includes the frame being written, as its bytes are subtracted only on
        // completion. Going over the limit discards whatever is still queued.
        if (self->m_queuedBytes > kMaxQueuedBytes) {
            self->CloseOnStrand();
            return;
        }
        self->WriteNext();
    });
}

void EventStream::WriteNext() {
    // One write at a time: overlapping async_write calls could interleave their bytes.
    if (m_writing || m_closed) return;
    if (m_queue.empty()) {
        if (m_closeAfterQueue) CloseOnStrand();
        return;
    }
    m_writing = true;
    Frame frame = m_queue.front();
    // The handler's copy of the frame keeps the buffer alive if the queue is cleared mid-write.
    net::async_write(m_socket, net::buffer(*frame),
                     [self = shared_from_this(), frame](beast::error_code error, std::size_t) {
                         self->m_writing = false;
                         // Must come before the bookkeeping: closing has emptied the queue and
                         // zeroed the count, so popping would be undefined and the subtraction
                         // would wrap.
                         if (self->m_closed) return;
                         self->m_queuedBytes -= frame->size();
                         self->m_queue.pop_front();
                         if (error) {
                             self->CloseOnStrand();
                             return;
                         }
                         self->WriteNext();
                     });
}

void EventStream::ScheduleKeepAlive() {
    // A line starting with a colon is an SSE comment, which clients ignore.
    static const Frame keepAlive = Chunk(": keep-alive\n\n");
    m_keepAliveTimer.expires_after(m_keepAlive);
    m_keepAliveTimer.async_wait([self = shared_from_this()](beast::error_code error) {
        // Cancelling reports an error, but a handler already due can still arrive without one;
        // m_closed catches that.
        if (error || self->m_closed) return;
        self->Send(keepAlive);
        self->ScheduleKeepAlive();
    });
}

void EventStream::WatchPeer() {
    // Clients send nothing on a stream; end of file or an error means the peer is gone.
    m_socket.async_read_some(net::buffer(m_readBuffer), [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error) {
            self->CloseOnStrand();
            return;
        }
        self->WatchPeer();
    });
}

void EventStream::CloseOnStrand() {
    if (m_closed) return;
    // Set before anything else, so repeated calls return early and m_onClosed runs once.
    m_closed = true;
    m_keepAliveTimer.cancel();
    beast::error_code ignored;
    m_socket.shutdown(tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
    m_queue.clear();
    m_queuedBytes = 0;
    m_held.clear();
    if (m_onClosed) m_onClosed(*this);
}

bool EventStream::AddDisconnectWrite(const TreeWrite& write, const std::function<void()>& persist) {
    std::lock_guard lock(m_disconnectMutex);
    if (m_ended) return false;
    // Runs first, so if it throws nothing is recorded. It must not call the disconnect methods, as
    // the mutex is not recursive.
    persist();
    // A later write to the same path replaces the earlier one.
    m_disconnectWrites[write.path] = write.value;
    return true;
}

void EventStream::RemoveDisconnectWrites(const std::string& pathPrefix) {
    std::lock_guard lock(m_disconnectMutex);
    for (auto it = m_disconnectWrites.begin(); it != m_disconnectWrites.end();) {
        it = TreePath::IsAtOrBelow(it->first, pathPrefix) ? m_disconnectWrites.erase(it) : std::next(it);
    }
}

std::vector<TreeWrite> EventStream::TakeDisconnectWrites() {
    std::lock_guard lock(m_disconnectMutex);
    // Set under the lock that guards the map, so a racing AddDisconnectWrite either lands in this
    // result or returns false. A second call returns an empty list.
    m_ended = true;
    std::vector<TreeWrite> writes;
    for (auto& [path, value] : m_disconnectWrites) writes.push_back({path, std::move(value)});
    m_disconnectWrites.clear();
    return writes;
}

} // namespace backend
