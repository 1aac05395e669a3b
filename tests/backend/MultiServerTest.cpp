#include "tests/backend/support/Eventually.h"
#include "tests/backend/support/LiveBackend.h"
#include "tests/backend/support/PostgresProcess.h"
#include "tests/backend/support/SseReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace backend::test;
using nlohmann::json;

namespace {

// The heartbeat runs out after 5 s and is looked at every second; the rest is room for a busy machine.
constexpr auto kTakeOverTime = std::chrono::seconds(6);
constexpr auto kTakeOverSlack = std::chrono::seconds(6);

// Every LiveBackend of this program is on PostgreSQL, however it is started.
const bool kOnPostgres = setenv("LUMIVALE_TEST_STORE", "postgresql", 1) == 0;

// Two server processes on one PostgreSQL database.
class MultiServerTest : public testing::Test {
protected:
    LiveBackend first;
    std::unique_ptr<ServerProcess> secondProcess = StartAnother();
    TestHttp second{secondProcess->BaseUrl()};

    std::unique_ptr<ServerProcess> StartAnother() {
        ServerProcess::Options options;
        options.storeAddress = first.StoreAddress();
        options.seed = first.SeedFolder();
        options.config = first.SettingsFile();
        return std::make_unique<ServerProcess>(options);
    }
};

TEST_F(MultiServerTest, AListenerOnOneSeesTheOthersWritesInOrder) {
    Account player = first.SignInAnonymously();
    std::string record = "private/users/" + player.uid;
    SseReader stream(secondProcess->BaseUrl(), DbTarget(record, player.idToken));
    stream.Connect();

    // Both processes write in turn; one value is far larger than a notification may carry.
    const std::string large(20000, 'x');
    constexpr int kWrites = 30;
    for (int i = 0; i < kWrites; ++i) {
        const TestHttp& writer = i % 3 == 0 ? second : first.Http();
        json value = i == kWrites / 2 ? json(large) : json(i);
        ASSERT_EQ(writer.Put(DbTarget(record + "/n", player.idToken), value).status, 200);
    }
    for (int i = 0; i < kWrites; ++i) {
        auto event = stream.Next();
        ASSERT_TRUE(event) << "write " << i << " never arrived";
        EXPECT_EQ(event->name, "put");
        EXPECT_EQ(event->data, (json{{"path", "/n"}, {"data", i == kWrites / 2 ? json(large) : json(i)}}));
    }
    // A patch keeps its form across processes.
    ASSERT_EQ(first.Http().Patch(DbTarget(record, player.idToken), {{"a", 1}, {"b/c", true}}).status, 200);
    auto patch = stream.Next();
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->name, "patch");
    EXPECT_EQ(patch->data, (json{{"path", "/"}, {"data", {{"a", 1}, {"b/c", true}}}}));
}

TEST_F(MultiServerTest, SigningOutOnOneRefusesTheTokenAndEndsStreamsOnTheOther) {
    Account player = first.SignInAnonymously();
    std::string target = DbTarget("private/users/" + player.uid, player.idToken);
    ASSERT_EQ(second.Get(target).status, 200);
    SseReader stream(secondProcess->BaseUrl(), target);
    stream.Connect();

    ASSERT_EQ(first.Http().Request("POST", "/auth/signout", "", {{"Authorization", "Bearer " + player.idToken}}).status, 200);
    EXPECT_EQ(second.Get(target).status, 401);
    EXPECT_EQ(second.Post("/auth/refresh", {{"refreshToken", player.refreshToken}}).status, 401);
    auto cancel = stream.Next();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->name, "cancel");
    EXPECT_TRUE(stream.WaitForEnd());
}

TEST_F(MultiServerTest, OnDisconnectWritesOfAKilledProcessRunOnceOnAnotherAndNeverWhileItLives) {
    Account player = first.SignInAnonymously();
    Account op = first.SignInOperator();
    std::string mark = "public/users/" + player.uid + "/connected";
    std::string seen = "public/users/" + player.uid + "/lastSeen";
    SseReader stream(first.BaseUrl(), DbTarget("ActiveState", player.idToken));
    std::string connection = stream.Connect();
    ASSERT_EQ(first.Http().Put(DbTarget(mark, player.idToken, "ondisconnect=" + connection), false).status, 200);
    ASSERT_EQ(first.Http().Put(DbTarget(seen, player.idToken, "ondisconnect=" + connection), {{".sv", "timestamp"}}).status,
              200);
    ASSERT_EQ(first.Http().Put(DbTarget(mark, player.idToken), true).status, 200);

    // A process that starts while the first one lives leaves its registrations alone.
    auto third = StartAnother();
    std::this_thread::sleep_for(kTakeOverTime);
    EXPECT_EQ(second.Get(DbTarget(mark, op.idToken)).body, "true");

    auto killed = std::chrono::steady_clock::now();
    auto killedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    first.Kill();
    ASSERT_TRUE(Eventually([&] { return second.Get(DbTarget(mark, op.idToken)).body == "false"; },
                           kTakeOverTime + kTakeOverSlack));
    auto tookOver = std::chrono::steady_clock::now() - killed;
    EXPECT_GE(tookOver, std::chrono::seconds(3)) << "taken over while the heartbeat was still fresh";
    // The timestamp is the time the write ran, not when it was registered.
    EXPECT_GE(second.Get(DbTarget(seen, op.idToken)).Json().get<std::int64_t>(), killedMs);

    // Run once: a later write stays.
    ASSERT_EQ(second.Put(DbTarget(mark, op.idToken), true).status, 200);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(second.Get(DbTarget(mark, op.idToken)).body, "true");
}

TEST_F(MultiServerTest, ServersCarryOnWhenTheDatabaseDropsTheirConnections) {
    Account player = first.SignInAnonymously();
    std::string record = "private/users/" + player.uid;
    SseReader stream(secondProcess->BaseUrl(), DbTarget(record, player.idToken));
    stream.Connect();
    std::string database = first.StoreAddress().substr(first.StoreAddress().rfind('/') + 1);
    PostgresProcess::Shared().Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                      database + "'");

    // A request that met a dropped connection may fail; the next ones find new connections.
    ASSERT_TRUE(Eventually([&] { return first.Http().Put(DbTarget(record + "/n", player.idToken), 1).status == 200; }));
    ASSERT_TRUE(Eventually([&] { return second.Get(DbTarget(record + "/n", player.idToken)).body == "1"; }));
    // The listening connection comes back too, and the missed change is delivered.
    auto event = stream.Next();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->data, (json{{"path", "/n"}, {"data", 1}}));
    ASSERT_EQ(first.Http().Put(DbTarget(record + "/n", player.idToken), 2).status, 200);
    event = stream.Next();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->data, (json{{"path", "/n"}, {"data", 2}}));
}

TEST(PostgresStartUpTest, ErrorsAreClearAndKeepThePasswordOut) {
    std::string output;
    EXPECT_EQ(ServerProcess::Run({"--listen", "127.0.0.1:0", "--store", "postgresql://lumivale:s3cret-word@127.0.0.1:1/none"},
                                 &output),
              1);
    EXPECT_NE(output.find("cannot connect"), std::string::npos) << output;
    EXPECT_EQ(output.find("s3cret-word"), std::string::npos) << output;

    // Processes on one database share no file to keep a key beside, so one must be given.
    output.clear();
    EXPECT_EQ(ServerProcess::Run({"--listen", "127.0.0.1:0", "--store", PostgresProcess::Shared().CreateDatabase()}, &output), 1);
    EXPECT_NE(output.find("no signing key"), std::string::npos) << output;
}

} // namespace
