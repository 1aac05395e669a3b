#pragma once

// asio needs std::exchange declared first with g++ 12.
#include <utility>


#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 for tests: one thread per connection, one request per connection.
class LoopbackHttpServer {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;
    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackHttpServer(Handler handler);
    // Joins every connection thread, so handlers that wait must have been released.
    ~LoopbackHttpServer();

    std::string Url(const std::string& target) const;

    static Response Reply(unsigned status, std::string body, const std::string& contentType = "text/plain");

private:
    void AcceptLoop();
    void Serve(boost::asio::ip::tcp::socket socket);

    Handler m_handler;
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    unsigned short m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::thread m_acceptThread;
};
