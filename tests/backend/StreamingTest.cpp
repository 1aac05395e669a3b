/*
 * Runs a real server and checks its event streams over HTTP: what a stream receives for writes
 * above, at and below its path, when it is refused or cancelled, and when writes registered for
 * its disconnection run. The suite shares one server and one operator account, so most tests sign
 * in new anonymous players and write under their uids. Streams are read in order, one event at a
 * time, so a test can show that a write sent nothing by finding a later write's event next.
 * Effects of a closed stream are polled for, because they happen on the server after the client
 * has gone.
 */
#include "tests/backend/support/ChildProcess.h"
#include "tests/backend/support/Eventually.h"
#include "tests/backend/support/LiveBackend.h"
#include "tests/backend/support/SseReader.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <set>
#include <thread>

using namespace backend::test;
using nlohmann::json;

namespace {

// GoogleTest builds a new fixture object for each test, but the static server and operator live
// for the whole suite, so data left by one test is still stored when the next one runs.
class StreamingTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        backend = std::make_unique<LiveBackend>();
        op = backend->SignInOperator();
    }
    // Ends the server here, while the program is still in order, and not during the destruction of
    // statics.
    static void TearDownTestSuite() { backend.reset(); }

    static std::unique_ptr<LiveBackend> backend;
    static Account op;
    // Bound anew for each test, after SetUpTestSuite has filled `backend`; it must not be used
    // once that pointer is reset.
    const TestHttp& http = backend->Http();

    // Connection marks are for operators to read.
    json Mark(const std::string& path) { return http.Get(DbTarget(path, op.idToken)).Json(); }
    // Each try is a new GET, since the server writes the mark some time after the client's side
    // has closed.
    bool MarkBecomes(const std::string& path, const json& expected) {
        return Eventually([&] { return Mark(path) == expected; });
    }
};

std::unique_ptr<LiveBackend> StreamingTest::backend;
Account StreamingTest::op;

// Consumes one event, so calls must follow the order of sending. The ASSERT leaves only this
// helper: after a missing event the calling test still goes on.
void ExpectEvent(SseReader& stream, const std::string& name, const json& data) {
    auto event = stream.Next();
    ASSERT_TRUE(event) << "no " << name << " event";
    EXPECT_EQ(event->name, name);
    EXPECT_EQ(event->data, data);
}

TEST_F(StreamingTest, FirstEventsThenChangesAtParentPathAndChild) {
    Account player = backend->SignInAnonymously();
    std::string record = "private/users/" + player.uid;
    // Written before the stream opens, so the stream's first put carries this state and not a
    // change.
    ASSERT_EQ(http.Put(DbTarget(record, player.idToken), {{"Episode1", {{"lastArea", 1}}}, {"hasCoins", 3}}).status, 200);

    SseReader stream(backend->BaseUrl(), DbTarget(record + "/Episode1", player.idToken));
    ASSERT_EQ(stream.Status(), 200);
    auto connected = stream.Next();
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->name, "connected");
    EXPECT_EQ(connected->data["connection"].get<std::string>().size(), 20u);
    ExpectEvent(stream, "put", {{"path", "/"}, {"data", {{"lastArea", 1}}}});

    // The parent: only the part under the stream's path is sent, and only when it changed.
    http.Put(DbTarget(record, player.idToken), {{"Episode1", {{"lastArea", 2}}}, {"hasCoins", 3}});
    ExpectEvent(stream, "put", {{"path", "/"}, {"data", {{"lastArea", 2}}}});
    // Touches nothing under Episode1. No event is expected: if one were sent, the next check would
    // find it in place of the IsTutorial patch.
    http.Patch(DbTarget(record, player.idToken), {{"hasCoins", 4}});
    // The stream sits at Episode1, so the key Episode1/IsTutorial must arrive as IsTutorial, and
    // hasCoins must be left out.
    http.Patch(DbTarget(record, player.idToken), {{"Episode1/IsTutorial", true}, {"hasCoins", 5}});
    ExpectEvent(stream, "patch", {{"path", "/"}, {"data", {{"IsTutorial", true}}}});
    // The path itself.
    http.Put(DbTarget(record + "/Episode1", player.idToken), {{"lastArea", 3}});
    ExpectEvent(stream, "put", {{"path", "/"}, {"data", {{"lastArea", 3}}}});
    // A key with a slash reaches one level deeper; the event keeps it as skins/dress and does not
    // nest it.
    http.Patch(DbTarget(record + "/Episode1", player.idToken), {{"lastGameNo", 7}, {"skins/dress", "d1"}});
    ExpectEvent(stream, "patch", {{"path", "/"}, {"data", {{"lastGameNo", 7}, {"skins/dress", "d1"}}}});
    // A child; rewriting the same value sends nothing.
    http.Put(DbTarget(record + "/Episode1/lastArea", player.idToken), 3);
    http.Put(DbTarget(record + "/Episode1/lastArea", player.idToken), 4);
    ExpectEvent(stream, "put", {{"path", "/lastArea"}, {"data", 4}});
    // Deleting the parent removes the stream's path too, which shows as a put of null and leaves
    // the stream open.
    http.Delete(DbTarget(record, player.idToken));
    ExpectEvent(stream, "put", {{"path", "/"}, {"data", nullptr}});
    EXPECT_FALSE(stream.Next(std::chrono::milliseconds(200)));
}

TEST_F(StreamingTest, RefusedStreamsAndKeepAlives) {
    Account alice = backend->SignInAnonymously(), bob = backend->SignInAnonymously();
    SseReader refused(backend->BaseUrl(), DbTarget("private/users/" + bob.uid, alice.idToken));
    EXPECT_EQ(refused.Status(), 403);
    // Alice may read her own record, so the 400 comes from the query and not from her rights.
    SseReader withQuery(backend->BaseUrl(), DbTarget("private/users/" + alice.uid, alice.idToken, "orderBy=%22a%22"));
    EXPECT_EQ(withQuery.Status(), 400);

    SseReader stream(backend->BaseUrl(), DbTarget("ActiveState", alice.idToken));
    stream.Connect();
    // Holds only while the server's keep-alive period is shorter than these five seconds.
    EXPECT_TRUE(Eventually([&] { return stream.KeepAlives() >= 1; }, std::chrono::seconds(5)));
}

TEST_F(StreamingTest, OnDisconnectRunsWhenTheClientClosesItsStream) {
    Account player = backend->SignInAnonymously();
    std::string mark = "public/users/" + player.uid;
    // A presence stream listens to nothing and only carries the registrations.
    auto stream = std::make_unique<SseReader>(backend->BaseUrl(), "/connection?auth=" + player.idToken);
    // False because this stream has no first put to wait for; the next line checks that nothing
    // follows.
    std::string connection = stream->Connect(false);
    EXPECT_FALSE(stream->Next(std::chrono::milliseconds(100)));
    auto registered = http.Put(DbTarget(mark, player.idToken, "ondisconnect=" + connection),
                               {{"connected", false}, {"lastSeen", {{".sv", "timestamp"}}}});
    ASSERT_EQ(registered.status, 200) << registered.body;
    // Sets the mark to true after registering, so a later false can come only from the registered
    // write.
    ASSERT_EQ(http.Put(DbTarget(mark + "/connected", player.idToken), true).status, 200);

    stream.reset();
    ASSERT_TRUE(MarkBecomes(mark + "/connected", false));
    // Read without polling, as connected and lastSeen belong to one registered write. The
    // conversion to a number also fails if the timestamp placeholder was stored unresolved.
    EXPECT_GT(Mark(mark + "/lastSeen").get<std::int64_t>(), 1600000000000);
}

TEST_F(StreamingTest, OnDisconnectRunsWhenTheClientProcessIsKilled) {
    Account player = backend->SignInAnonymously();
    std::string mark = "public/users/" + player.uid + "/connected";
    ChildProcess peer({LUMIVALE_STREAM_PEER, backend->BaseUrl(), player.idToken, "private/users/" + player.uid, mark});
    auto ready = peer.ReadLine();
    // The peer prints this line only after its registration and its write of true both got 200, so
    // the kill cannot come too early.
    ASSERT_TRUE(ready && ready->rfind("ready", 0) == 0);
    EXPECT_EQ(Mark(mark), true);
    // SIGKILL cannot be caught: the peer runs no cleanup, and the server learns of the end only
    // from the closed socket.
    peer.Signal(SIGKILL);
    peer.Wait();
    EXPECT_TRUE(MarkBecomes(mark, false));
}

TEST_F(StreamingTest, OnDisconnectBelongsToTheStreamsAccountAndCanBeCancelled) {
    Account alice = backend->SignInAnonymously(), bob = backend->SignInAnonymously();
    auto stream = std::make_unique<SseReader>(backend->BaseUrl(), DbTarget("ActiveState", alice.idToken));
    std::string connection = stream->Connect();
    // Bob may not hang writes on Alice's stream, and nobody on a stream that does not exist.
    EXPECT_EQ(http.Put(DbTarget("public/users/" + bob.uid, bob.idToken, "ondisconnect=" + connection), 1).status, 403);
    EXPECT_EQ(http.Put(DbTarget("public/users/" + alice.uid, alice.idToken, "ondisconnect=nosuchstream"), 1).ErrorCode(),
              "not-found");
    // Nor may Alice register a write her rights would not allow.
    EXPECT_EQ(http.Put(DbTarget("ActiveState", alice.idToken, "ondisconnect=" + connection), 1).status, 403);
    // An empty connection id names no stream: refused, not taken as a plain write.
    std::string own = "public/users/" + alice.uid;
    EXPECT_EQ(http.Put(DbTarget(own, alice.idToken, "ondisconnect="), {{"connected", 1}}).ErrorCode(), "invalid-query");
    EXPECT_EQ(http.Delete(DbTarget(own, alice.idToken, "ondisconnect=")).ErrorCode(), "invalid-query");
    // Null shows that neither refused request stored its value as a plain write would.
    EXPECT_TRUE(Mark(own + "/connected").is_null());

    std::string mark = "public/users/" + alice.uid + "/connected";
    ASSERT_EQ(http.Put(DbTarget(mark, alice.idToken, "ondisconnect=" + connection), false).status, 200);
    ASSERT_EQ(http.Put(DbTarget(mark, alice.idToken), true).status, 200);
    // With a connection id, DELETE cancels instead of deleting. It names the parent of the
    // registered path, so it must also cover registrations below it.
    ASSERT_EQ(http.Delete(DbTarget("public/users/" + alice.uid, alice.idToken, "ondisconnect=" + connection)).status, 200);
    stream.reset();
    // Closing runs the registered writes at once; give it a moment to show it ran nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // True rules out two failures: false would mean the registered write ran, null that the DELETE
    // removed the stored value.
    EXPECT_EQ(Mark(mark), true);
}

TEST_F(StreamingTest, SigningOutCancelsTheSessionsStreams) {
    Account player = backend->SignInAnonymously();
    SseReader stream(backend->BaseUrl(), DbTarget("private/users/" + player.uid, player.idToken));
    stream.Connect();
    ASSERT_EQ(http.Request("POST", "/auth/signout", "", {{"Authorization", "Bearer " + player.idToken}}).status, 200);
    // Connect has already taken the opening events, so the cancel must be the very next one.
    auto cancel = stream.Next();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->name, "cancel");
    EXPECT_EQ(cancel->data["error"], "permission-denied");
    EXPECT_TRUE(stream.WaitForEnd());
}

TEST_F(StreamingTest, ManyListenersOfOnePathAllSeeAChange) {
    std::vector<std::unique_ptr<SseReader>> streams;
    for (int i = 0; i < 20; ++i) {
        streams.push_back(std::make_unique<SseReader>(backend->BaseUrl(), DbTarget("ActiveState", op.idToken)));
        // Each stream is connected before the write below, so the comment must reach it as a
        // change and not within its first put.
        streams.back()->Connect();
    }
    ASSERT_EQ(http.Put(DbTarget("ActiveState/Comment", op.idToken), "back soon").status, 200);
    for (auto& stream : streams) ExpectEvent(*stream, "put", {{"path", "/Comment"}, {"data", "back soon"}});
}

TEST_F(StreamingTest, StreamsOpenedWhileWritesRunMissNothingAndSeeNothingTwice) {
    Account player = backend->SignInAnonymously();
    std::string target = DbTarget("private/users/" + player.uid + "/counter", player.idToken);
    constexpr int kWrites = 200;
    std::atomic<int> written{0};
    std::vector<std::thread> writers;
    // Two writers on one path: the stored order is whichever commit came last.
    for (int w = 0; w < 2; ++w) {
        // Writer 0 sends 0, 2, ... 198 and writer 1 sends 1, 3, ... 199, so no two writes store
        // the same value and a repeat in a stream can only be a repeated event.
        writers.emplace_back([&, w] {
            for (int n = w; n < kWrites; n += 2) {
                if (http.Put(target, {{"n", n}}).status == 200) ++written;
            }
        });
    }
    std::vector<std::unique_ptr<SseReader>> streams;
    // Stops opening streams once 100 writes are in, so that they start while writes still run.
    while (written < kWrites / 2 && streams.size() < 12) {  // within the account's stream cap
        streams.push_back(std::make_unique<SseReader>(backend->BaseUrl(), target));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Join before the ASSERT: returning from the test with a joinable thread would end the
    // process.
    for (auto& writer : writers) writer.join();
    ASSERT_EQ(written, kWrites);
    // Read after both writers have finished, so this is the final value that each stream has to
    // reach.
    json stored = http.Get(target).Json();

    for (auto& stream : streams) {
        // The first put stays unread here and is counted in `seen` below, so a change that repeats
        // it is caught as well.
        ASSERT_EQ(stream->Connect(false).empty(), false);
        // After `connected`, every value is a whole put of the path; the last must be the stored one,
        // and no value may come twice (each write made a value of its own).
        std::vector<json> seen;
        while (seen.empty() || seen.back() != stored) {
            auto event = stream->Next(std::chrono::seconds(10));
            ASSERT_TRUE(event) << "the stream stopped at " << (seen.empty() ? json() : seen.back()).dump();
            ASSERT_EQ(event->name, "put");
            ASSERT_EQ(event->data["path"], "/");
            seen.push_back(event->data["data"]);
        }
        // The set drops equal values: n of 4, 5, 5 would leave two distinct values against three
        // seen.
        std::set<json> distinct(seen.begin(), seen.end());
        EXPECT_EQ(distinct.size(), seen.size());
        // The loop stops at the stored value, so this catches events sent after it.
        EXPECT_FALSE(stream->Next(std::chrono::milliseconds(50)));
    }
}

} // namespace
