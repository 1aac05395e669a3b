#pragma once

#include <utility>  // before asio: its coroutines need std::exchange

#include <boost/asio.hpp>

#include <string>
#include <vector>

// One blocking connection speaking Redis's protocol, for the comparison figures.
class RespConnection {
public:
    RespConnection(boost::asio::io_context& io, unsigned short port);

    // Sends the commands in one write and reads one reply for each; throws on an error reply.
    void Pipeline(const std::vector<std::vector<std::string>>& commands);
    // Reads until `marker` has arrived (a subscriber waiting for its message).
    void WaitFor(const std::string& marker);

private:
    // Drops one whole reply from the front of the buffer; false when it has not all arrived.
    bool TakeReply();
    void ReadMore();

    boost::asio::ip::tcp::socket m_socket;
    std::string m_text;
};
