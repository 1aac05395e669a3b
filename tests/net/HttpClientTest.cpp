/*
 * Runs HttpClient against sockets on this machine only: a LoopbackHttpServer whose handler picks
 * the reply, or a listener that never answers. Get and PostForm hand back a shared request
 * straight away, and the test waits for it with WaitDone before it reads the result. Any HTTP
 * status counts as a response; a transport error means that no usable response came. The server or
 * listener is declared before the client, so the client is destroyed first.
 */
#include "engine/net/HttpClient.h"

#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpTransportError;
namespace http = boost::beast::http;

namespace {
// Polls every 2 ms until the request is done or the time is up. The last look decides the result,
// so a request that finishes right at the deadline still counts. The steady clock is not moved by
// changes to the system time.
bool WaitDone(const std::shared_ptr<HttpRequest>& request, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return request->IsDone();
}

// A loopback socket that accepts connections into its backlog but never answers: requests time out.
class SilentListener {
public:
    SilentListener() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the system pick a free one; getsockname below reads back
        // which one it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The system completes connections into the backlog without an accept, so a client
        // connects and then waits for a reply that never comes.
        listen(m_fd, 8);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~SilentListener() { close(m_fd); }
    unsigned short Port() const { return m_port; }

private:
    int m_fd;
    unsigned short m_port;
};

// A loopback port nothing listens on: connections are refused.
unsigned short ClosedPort() {
    SilentListener listener;
    // The number is read before the listener is destroyed, and the destructor then closes the
    // socket, so the returned port no longer has a listener.
    return listener.Port();
}

std::string Address(unsigned short port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
} // namespace

TEST(HttpClient, GetReturnsStatusAndBody) {
    LoopbackHttpServer server([](const auto& request) {
        if (request.target() == "/utc") return LoopbackHttpServer::Reply(200, "1700000000");
        if (request.target() == "/moved") {
            auto response = LoopbackHttpServer::Reply(302, "");
            response.set(http::field::location, "/utc");
            return response;
        }
        return LoopbackHttpServer::Reply(404, "no such page");
    });
    HttpClient client;
    // All three requests are started before the first wait, so one client has them open together.
    auto ok = client.Get(server.Url("/utc"));
    auto redirected = client.Get(server.Url("/moved"));
    auto missing = client.Get(server.Url("/nothing"));
    ASSERT_TRUE(WaitDone(ok) && WaitDone(redirected) && WaitDone(missing));

    EXPECT_TRUE(ok->Succeeded());
    EXPECT_EQ(ok->StatusCode(), 200);
    EXPECT_EQ(ok->Text(), "1700000000");
    EXPECT_EQ(ok->Progress(), 1.f);
    EXPECT_EQ(ok->ErrorText(), "");

    // The client follows the redirect by itself, so the caller sees the body of /utc and not the
    // empty 302.
    EXPECT_TRUE(redirected->Succeeded());
    EXPECT_EQ(redirected->Text(), "1700000000");

    // An HTTP error is a response, not a transport error.
    EXPECT_FALSE(missing->Succeeded());
    EXPECT_FALSE(missing->IsTransportError());
    EXPECT_EQ(missing->StatusCode(), 404);
    EXPECT_EQ(missing->Text(), "no such page");
}

TEST(HttpClient, FormPostFieldsArriveUrlEncoded) {
    // A promise takes only one value, so the handler counts on exactly one request. The value is
    // set before the reply goes out, so get() below does not block once the post has succeeded.
    std::promise<LoopbackHttpServer::Request> received;
    LoopbackHttpServer server([&](const auto& request) {
        received.set_value(request);
        return LoopbackHttpServer::Reply(200, "{\"ok\":true}", "application/json");
    });
    const std::string longText(3000, 'x');
    HttpClient client;
    auto post = client.PostForm(server.Url("/bot/sendMessage"),
                                {{"chat_id", "-100123456"}, {"text", "{\"a\": \"b & c\"} ü=?+/"}, {"long", longText}});
    ASSERT_TRUE(WaitDone(post));
    EXPECT_TRUE(post->Succeeded()) << post->ErrorText();
    EXPECT_EQ(post->Text(), "{\"ok\":true}");

    const auto request = received.get_future().get();
    EXPECT_EQ(request.method(), http::verb::post);
    EXPECT_EQ(request.target(), "/bot/sendMessage");
    EXPECT_EQ(request[http::field::content_type], "application/x-www-form-urlencoded");
    // Fields keep their order. A space becomes %20 and not +, a real + becomes %2B, and ü becomes
    // its two UTF-8 bytes, %C3%BC.
    EXPECT_EQ(request.body(), "chat_id=-100123456&text=%7B%22a%22%3A%20%22b%20%26%20c%22%7D%20%C3%BC%3D%3F%2B%2F&long=" + longText);
}

TEST(HttpClient, TransportFailuresAreReportedAsSuch) {
    SilentListener silent;
    LoopbackHttpServer server([](const auto&) {
        auto response = LoopbackHttpServer::Reply(302, "");
        // The redirect leads from http to a file address. It must end as BadUrl, just like asking
        // for the file address directly.
        response.set(http::field::location, "file:///etc/passwd");
        return response;
    });
    struct Case {
        std::string url;
        HttpTransportError expected;
    };
    const Case cases[] = {
        {Address(silent.Port()), HttpTransportError::Timeout},
        {Address(ClosedPort()), HttpTransportError::CouldNotConnect},
        {"file:///etc/passwd", HttpTransportError::BadUrl},
        {"not a url at all", HttpTransportError::BadUrl},
        {server.Url("/to-file"), HttpTransportError::BadUrl},
    };
    HttpClient client;
    engine::HttpOptions quick;
    // Keeps the silent listener's case short, and far below the 10 s that WaitDone allows.
    quick.timeoutSeconds = 0.3f;
    for (const auto& c : cases) {
        auto request = client.Get(c.url, quick);
        ASSERT_TRUE(WaitDone(request)) << c.url;
        EXPECT_EQ(request->TransportError(), c.expected) << c.url << ": " << request->ErrorText();
        EXPECT_TRUE(request->IsTransportError()) << c.url;
        EXPECT_FALSE(request->Succeeded()) << c.url;
        // Holds for the redirect too: the server did answer 302, but a request that ends in a
        // transport error reports status 0 and no text.
        EXPECT_EQ(request->StatusCode(), 0) << c.url;
        EXPECT_FALSE(request->ErrorText().empty()) << c.url;
        EXPECT_EQ(request->Text(), "") << c.url;
    }
}

TEST(HttpClient, SlowRequestDoesNotHoldUpOthers) {
    std::promise<void> release;
    // A shared future can be copied into the handler, which then holds back /slow until the test
    // sets the promise.
    auto released = release.get_future().share();
    LoopbackHttpServer server([released](const auto& request) {
        if (request.target() == "/slow") released.wait();
        return LoopbackHttpServer::Reply(200, std::string(request.target()));
    });
    HttpClient client;
    auto slow = client.Get(server.Url("/slow"));
    auto fast = client.Get(server.Url("/fast"));
    ASSERT_TRUE(WaitDone(fast));
    EXPECT_EQ(fast->Text(), "/fast");
    // Does not depend on timing: the handler cannot answer /slow before release.set_value() below.
    EXPECT_FALSE(slow->IsDone());
    EXPECT_EQ(slow->Text(), "");  // nothing to read before it is done
    release.set_value();
    ASSERT_TRUE(WaitDone(slow));
    EXPECT_EQ(slow->Text(), "/slow");
}

TEST(HttpClient, ShutdownEndsPendingRequestsAsCancelled) {
    SilentListener silent;
    // Declared outside the block, so the request outlives the client and can be looked at
    // afterwards.
    std::shared_ptr<HttpRequest> pending;
    {
        HttpClient client;
        pending = client.Get(Address(silent.Port()));
        // Gives the request a moment to get under way, so the client is destroyed while it waits
        // for its answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // There is no WaitDone here on purpose: the request has to be done by the time the client's
    // destructor returns, so nobody is left waiting for it.
    ASSERT_TRUE(pending->IsDone());
    EXPECT_EQ(pending->TransportError(), HttpTransportError::Cancelled);
    EXPECT_FALSE(pending->Succeeded());
}
