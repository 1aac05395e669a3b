#pragma once

#include "tests/backend/support/TestHttp.h"

#include <chrono>
#include <string>

namespace backend::test {

// A plain TCP connection that sends whatever bytes it is given, from a chosen loopback address
// (the whole of 127/8 is this machine), so a flood can come from another address than the normal
// requests of a test.
class RawConnection {
public:
    RawConnection(const TestHttp& server, const std::string& fromAddress = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void Send(const std::string& bytes);
    // Says that nothing more will come from this side.
    void ShutdownSend();
    // Reads what comes until `deadline`; true when the server has closed its side by then.
    bool ReadUntilClosed(std::chrono::steady_clock::time_point deadline);
    bool ReadUntilClosed(std::chrono::milliseconds timeout) {
        return ReadUntilClosed(std::chrono::steady_clock::now() + timeout);
    }
    const std::string& Received() const { return m_received; }

private:
    int m_fd = -1;
    std::string m_received;
};

} // namespace backend::test
