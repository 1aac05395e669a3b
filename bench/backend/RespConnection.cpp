/*
 * Sends commands in Redis's wire format and consumes the replies from one text buffer, which is
 * filled by blocking reads until a whole reply or a marker is there.
 */
#include "bench/backend/RespConnection.h"

#include <stdexcept>

namespace net = boost::asio;
using tcp = net::ip::tcp;

RespConnection::RespConnection(net::io_context& io, unsigned short port) : m_socket(io) {
    m_socket.connect(tcp::endpoint(net::ip::address_v4::loopback(), port));
    m_socket.set_option(tcp::no_delay(true));
}

void RespConnection::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    std::string request;
    for (const auto& command : commands) {
        request += "*" + std::to_string(command.size()) + "\r\n";
        for (const auto& part : command) request += "$" + std::to_string(part.size()) + "\r\n" + part + "\r\n";
    }
    net::write(m_socket, net::buffer(request));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        while (!TakeReply()) ReadMore();
    }
}

// What follows the marker stays buffered for the next call.
void RespConnection::WaitFor(const std::string& marker) {
    while (m_text.find(marker) == std::string::npos) ReadMore();
    m_text.erase(0, m_text.find(marker) + marker.size());
}

bool RespConnection::TakeReply() {
    std::size_t lineEnd = m_text.find("\r\n");
    if (lineEnd == std::string::npos) return false;
    char kind = m_text[0];
    if (kind == '-') throw std::runtime_error("redis: " + m_text.substr(1, lineEnd - 1));
    std::size_t end = lineEnd + 2;
    if (kind == '$') {
        long length = std::stol(m_text.substr(1, lineEnd - 1));
        // A bulk string adds its body and closing line break: "$5", break, "hello", break is 4 + 5
        // + 2 = 11 bytes. Length -1 is a null reply without a body.
        if (length >= 0) end += static_cast<std::size_t>(length) + 2;
    }
    // Replies here are simple strings, integers and bulk strings.
    if (m_text.size() < end) return false;
    m_text.erase(0, end);
    return true;
}

// Blocks until some bytes come; read_some throws when the connection closes, which ends the
// callers' loops.
void RespConnection::ReadMore() {
    char chunk[16384];
    std::size_t got = m_socket.read_some(net::buffer(chunk));
    m_text.append(chunk, got);
}
