/*
 * Starts a live server per test with deliberately small limits, then holds sockets or event
 * streams open until a limit bites. Each test checks both sides of a limit: what goes beyond it is
 * refused or dropped, and ordinary requests still work or work again once room is made. The open
 * connections live in vectors of owning pointers, so the size of the vector is the load on the
 * server, and destroying an element is how a test gives a slot back.
 */
#include "tests/backend/support/Eventually.h"
#include "tests/backend/support/LiveBackend.h"
#include "tests/backend/support/RawConnection.h"
#include "tests/backend/support/SseReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

using namespace backend::test;
using nlohmann::json;

namespace {

// A file that cannot be opened gives an empty string, so a missing log shows up as a count of zero
// below.
std::string ReadFile(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The search moves on by one character after a match, so overlapping matches count: "aa" is found
// twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Half-open connections used to be kept 120 s each, so enough of them left no room for anyone.
TEST(ConnectionLimitsTest, ConnectionsThatSendNothingAreCappedPerAddressAndDroppedSoon) {
    LiveBackend backend(json{{"header_timeout_seconds", 1}, {"idle_timeout_seconds", 2}, {"max_connections_per_address", 50}});
    std::vector<std::unique_ptr<RawConnection>> flood;
    // With a cap of 50, about 250 of the 300 should be turned away. The address differs from the
    // one used for the idle connection at the end of this test.
    for (int i = 0; i < 300; ++i) flood.push_back(std::make_unique<RawConnection>(backend.Http(), "127.0.0.2"));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(backend.Http().Get("/utc").status, 200) << "during the flood";

    int refused = 0;
    // One deadline is shared by the whole loop, so 300 connections together get 15 seconds, not 15
    // seconds each.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (auto& connection : flood) {
        EXPECT_TRUE(connection->ReadUntilClosed(deadline)) << "a silent connection was kept";
        // The connections that were let in are closed by the header timeout, so the error code is
        // looked for just where a 429 came back.
        if (connection->Received().find("429") != std::string::npos) {
            EXPECT_NE(connection->Received().find(R"("error":"too-many-connections")"), std::string::npos);
            ++refused;
        }
    }
    // The bound is below 250 because early connections may time out after a second and free slots
    // while the flood is still being opened.
    EXPECT_GE(refused, 200);

    // A header sent a byte at a time does not hold the connection open either.
    RawConnection slow(backend.Http(), "127.0.0.3");
    bool dropped = false;
    // The text has no closing blank line, so the request is never complete. At up to 300 ms a
    // byte, the one-second header timeout should pass after about four bytes, long before the text
    // runs out.
    for (char c : std::string("GET /utc HTTP/1.1\r\nHost: x\r\nX-Padding: aaaaaaaaaaaaaaaaaaaa")) {
        slow.Send(std::string(1, c));
        if ((dropped = slow.ReadUntilClosed(std::chrono::milliseconds(300)))) break;
    }
    EXPECT_TRUE(dropped);

    // A kept-alive connection is closed once it has waited the idle time for its next request.
    RawConnection idle(backend.Http(), "127.0.0.1");
    idle.Send("GET /utc HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(idle.ReadUntilClosed(std::chrono::seconds(15)));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(idle.Received().rfind("HTTP/1.1 200", 0), 0u);
}

// Running out of descriptors used to log "accept failed" ten times a second for as long as it lasted.
TEST(ConnectionLimitsTest, AcceptingPausesWhenDescriptorsRunOutAndResumes) {
    TempFolder logs;
    // Both connection caps are out of the way here, and the 60-second header timeout keeps silent
    // connections from being dropped during the hold, so the flood is not thinned out by other
    // limits.
    LiveBackend backend(json{{"max_connections", 100000}, {"max_connections_per_address", 0}, {"header_timeout_seconds", 60}},
                        LaunchOptions{true, logs.File("server.log"), "warn", 160});
    {
        std::vector<std::unique_ptr<RawConnection>> flood;
        for (int i = 0; i < 300; ++i) flood.push_back(std::make_unique<RawConnection>(backend.Http(), "127.0.0.2"));
        // Ten log lines a second would give about 15 in this time, which is what the upper bound
        // of 3 below rules out. Leaving the block then destroys the flood.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    EXPECT_TRUE(Eventually([&] {
        // A request may throw while the server is still recovering, and that counts as "not yet"
        // instead of ending the test.
        try {
            return backend.Http().Get("/utc").status == 200;
        } catch (const std::exception&) {
            return false;
        }
    }));
    std::string log = ReadFile(logs.File("server.log"));
    int pauses = CountOf(log, "cannot accept connections");
    EXPECT_GE(pauses, 1) << log;
    EXPECT_LE(pauses, 3) << log;
}

TEST(ConnectionLimitsTest, StreamsPerAccountAreCapped) {
    LiveBackend backend(json{{"max_streams_per_account", 3}});
    Account player = backend.SignInAnonymously();
    std::string target = DbTarget("private/users/" + player.uid, player.idToken);
    std::vector<std::unique_ptr<SseReader>> streams;
    for (int i = 0; i < 3; ++i) {
        streams.push_back(std::make_unique<SseReader>(backend.BaseUrl(), target));
        ASSERT_EQ(streams.back()->Status(), 200);
    }
    // The cap is shared between kinds of stream: three database streams also use up the allowance
    // for /connection.
    EXPECT_EQ(SseReader(backend.BaseUrl(), "/connection?auth=" + player.idToken).Status(), 429);
    // The same refusal is fetched as a plain request, with the Accept header asking for a stream,
    // so that its error code can be read.
    auto refused = backend.Http().Request("GET", target, "", {{"Accept", "text/event-stream"}});
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.ErrorCode(), "too-many-streams");

    streams.pop_back();  // closing one makes room again
    // Each attempt uses a temporary reader that is gone before the next one, so retries do not
    // pile up against the cap.
    EXPECT_TRUE(Eventually([&] { return SseReader(backend.BaseUrl(), target).Status() == 200; }));

    Account op = backend.SignInOperator();
    std::vector<std::unique_ptr<SseReader>> operatorStreams;
    // Five streams on one account are more than the cap of 3, so this passes only if operators are
    // exempt.
    for (int i = 0; i < 5; ++i) {
        operatorStreams.push_back(std::make_unique<SseReader>(backend.BaseUrl(), DbTarget("ActiveState", op.idToken)));
        EXPECT_EQ(operatorStreams.back()->Status(), 200);
    }
}

// Listeners used to be able to take every connection, and then nobody could sign in.
TEST(ConnectionLimitsTest, AServerFullOfStreamsStillSignsInAndWrites) {
    LiveBackend backend(json{{"max_connections", 30}, {"max_connections_per_address", 0}, {"max_streams_per_account", 0}});
    Account player = backend.SignInAnonymously();
    std::string target = DbTarget("private/users/" + player.uid, player.idToken);
    std::vector<std::unique_ptr<SseReader>> streams;
    for (int i = 0; i < 27; ++i) {  // the connection limit less a tenth
        streams.push_back(std::make_unique<SseReader>(backend.BaseUrl(), target));
        ASSERT_EQ(streams.back()->Status(), 200) << "stream " << i;
        streams.back()->Connect();
    }
    // The 28th stream meets the server-wide reserve, not an account's cap, hence 503 and not 429.
    // The last three of the 30 connections stay free for ordinary requests.
    auto refused = backend.Http().Request("GET", target, "", {{"Accept", "text/event-stream"}});
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.ErrorCode(), "unavailable");

    Account newcomer = backend.SignInAnonymously();
    EXPECT_FALSE(newcomer.idToken.empty());
    // This write goes through while the streams hold their share, and the first stream must still
    // deliver it.
    ASSERT_EQ(backend.Http().Put(target, {{"hasCoins", 5}}).status, 200);
    auto event = streams.front()->Next();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->data["data"], (json{{"hasCoins", 5}}));

    streams.pop_back();  // closing one makes room again
    EXPECT_TRUE(Eventually([&] { return SseReader(backend.BaseUrl(), target).Status() == 200; }));
}

} // namespace
