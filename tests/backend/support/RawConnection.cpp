/*
 * Opens a raw TCP socket from a chosen IPv4 source address to the server under test and exchanges
 * unframed bytes with it. The constructor binds and connects, Send and ShutdownSend drive the
 * outgoing half, and ReadUntilClosed gathers the answer into a buffer that keeps growing from call
 * to call. The object owns the descriptor until it is destroyed.
 */
#include "tests/backend/support/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace backend::test {

// The server's host must be a dotted IPv4 address, since inet_pton looks up no names.
RawConnection::RawConnection(const TestHttp& server, const std::string& fromAddress) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // The local port stays 0, so the kernel picks a free one and many connections can share one
    // source address.
    inet_pton(AF_INET, fromAddress.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(std::stoi(server.Port())));
    inet_pton(AF_INET, server.Host().c_str(), &remote.sin_addr);
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(m_fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        // A constructor that throws gets no destructor call, so the descriptor has to be closed
        // here.
        if (m_fd >= 0) close(m_fd);
        throw std::runtime_error("cannot connect from " + fromAddress);
    }
}

RawConnection::~RawConnection() { close(m_fd); }

void RawConnection::Send(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        // One send may take only part of the data: if 6000 of 10000 bytes go, the next round
        // starts at 6000 with 4000 left. MSG_NOSIGNAL turns a write to a closed connection into an
        // error instead of a SIGPIPE that would end the test program.
        ssize_t wrote = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) return;  // the server has closed; what it answered can still be read
        sent += static_cast<std::size_t>(wrote);
    }
}

// Only the sending half is shut, so the server sees the end of input while its answer can still be
// read.
void RawConnection::ShutdownSend() { shutdown(m_fd, SHUT_WR); }

bool RawConnection::ReadUntilClosed(std::chrono::steady_clock::time_point deadline) {
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd poller{m_fd, POLLIN, 0};
        // A timeout or an interrupting signal goes back to the top, where the remaining time is
        // worked out afresh.
        if (poll(&poller, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[16384];
        ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
        // A reset counts as closed too, not just an orderly end; what arrived earlier stays in
        // m_received.
        if (got <= 0) return true;
        m_received.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace backend::test
