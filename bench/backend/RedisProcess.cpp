/*
 * Starts a redis-server child on a port picked beforehand and returns from the constructor only
 * once its output says it accepts connections.
 */
#include "bench/backend/RedisProcess.h"

#include <utility>  // before asio: its coroutines need std::exchange

#include <boost/asio.hpp>

#include <stdexcept>

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Binding to port 0 lets the system choose; the acceptor closes on return, which leaves the port
// for redis-server to bind.
unsigned short FreePort() {
    net::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(net::ip::address_v4::loopback(), 0));
    return acceptor.local_endpoint().port();
}

} // namespace

RedisProcess::RedisProcess() : m_port(FreePort()) {
    m_process = std::make_unique<backend::test::ChildProcess>(std::vector<std::string>{
        "/usr/bin/redis-server", "--port", std::to_string(m_port), "--bind", "127.0.0.1", "--dir", m_dir.Path().string(), "--save", "",
        "--appendonly", "yes", "--appendfsync", "always", "--maxclients", "20000"});
    // Running out of lines before the ready message ends the loop and throws.
    while (auto line = m_process->ReadLine()) {
        if (line->find("Ready to accept connections") != std::string::npos) return;
    }
    throw std::runtime_error("redis-server did not start (is the redis-server package installed?)");
}
