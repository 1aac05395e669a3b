#include "backend/store/Utf8.h"
#include "tests/backend/support/Eventually.h"
#include "tests/backend/support/LiveBackend.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using namespace backend::test;
using nlohmann::json;

namespace {

constexpr const char* kFixturePlayer = "lnc5MytQeHlnD57mX8sv362ZPj7N";
constexpr const char* kFixtureLeaver = "YS7CsttajhxhIUlbK5jwojxuKila";

// Replaces the backend's store with the one the fixture script builds, plus `extraSql`.
void LoadFixtureStore(LiveBackend& backend, const std::string& extraSql) {
    std::ifstream in(std::string(LUMIVALE_BACKEND_FIXTURES) + "/store-values-in-key-index.sql");
    std::stringstream script;
    script << in.rdbuf() << extraSql;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(backend.StoreFile() + suffix);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(backend.StoreFile().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int result = sqlite3_exec(db, script.str().c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << message;
}

json Record(int leaves) {
    json record = json::object();
    for (int i = 0; i < leaves; ++i) record["k" + std::to_string(i)] = i;
    return record;
}

TEST(StoreLayoutTest, AStoreOfTheFormerLayoutIsMovedAndReadsWholeEvenWithBadBytes) {
    LiveBackend backend(json::object(), LaunchOptions{false, "", "warn", 0});
    ASSERT_EQ(backend.Stop(), 0);
    // A value damaged by hand: no server wrote bad bytes into values, but a store must still read.
    LoadFixtureStore(backend, std::string("INSERT INTO nodes VALUES('private/users/") + kFixturePlayer +
                                  "/bio', CAST(X'2241FF4222' AS TEXT));");
    backend.Restart();

    Account op = backend.SignInOperator();
    auto root = backend.Http().Get(DbTarget("", op.idToken));
    ASSERT_EQ(root.status, 200) << root.body;
    EXPECT_TRUE(backend::Utf8::IsValid(root.body));
    json tree = root.Json();
    json player = tree["private"]["users"][kFixturePlayer];
    EXPECT_EQ(player["hasCoins"], 120);
    EXPECT_EQ(player["Episode1"]["openStory"][1]["id"], "EP01001");
    EXPECT_EQ(player["notes"]["\xEF\xBF\xBD\xEF\xBF\xBD"], "an overlong slash");  // the bad bytes, replaced
    EXPECT_EQ(player["bio"], std::string("A\xEF\xBF\xBD" "B"));
    EXPECT_EQ(backend.Http().Get(DbTarget("log", op.idToken)).status, 200);
    // The on-disconnect write the former server left behind ran at the start.
    EXPECT_EQ(tree["public"]["users"][kFixtureLeaver]["connected"], false);

    // Rewriting the parent clears the key that can no longer be named in a path.
    std::string notes = std::string("private/users/") + kFixturePlayer + "/notes";
    ASSERT_EQ(backend.Http().Put(DbTarget(notes, op.idToken), {{"kept", "yes"}}).status, 200);
    EXPECT_EQ(backend.Http().Get(DbTarget(notes, op.idToken)).Json(), (json{{"kept", "yes"}}));
    Account newcomer = backend.SignInAnonymously();
    ASSERT_EQ(backend.Http().Put(DbTarget("private/users/" + newcomer.uid, newcomer.idToken), Record(3)).status, 200);

    EXPECT_EQ(backend.Stop(), 0);
    backend.Restart();  // a moved store opens as it is
    EXPECT_EQ(backend.Http().Get(DbTarget("private/users/" + newcomer.uid + "/k2", op.idToken)).body, "2");
    EXPECT_EQ(backend.Http().Get(DbTarget(notes + "/kept", op.idToken)).body, "\"yes\"");
}

// One player's large string used to make every key search that passed it read it whole: with 8 MiB,
// another player's 20,000-value write took over a minute instead of a fraction of a second, and a
// stop signal waited for it.
TEST(StoreLayoutTest, ALargeValueSlowsNobodyAndAStopDuringWritesLosesNothingAcknowledged) {
    LiveBackend backend(json{{"max_body_bytes", 9 * 1024 * 1024}, {"max_value_bytes", 8 * 1024 * 1024}});
    Account hoarder = backend.SignInAnonymously(), other = backend.SignInAnonymously();
    std::string hoard = "private/users/" + hoarder.uid;
    std::string large(8 * 1024 * 1024, 'x');
    ASSERT_EQ(backend.Http().Put(DbTarget(hoard + "/big", hoarder.idToken), large).status, 200);
    ASSERT_EQ(backend.Http().Put(DbTarget(hoard + "/many", hoarder.idToken), Record(20000)).status, 200);

    // Far above what the write takes (well under a second); the former layout took minutes.
    auto start = std::chrono::steady_clock::now();
    auto reply = backend.Http().Put(DbTarget("private/users/" + other.uid + "/w/0", other.idToken), Record(20000));
    ASSERT_EQ(reply.status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    std::string writes = "private/users/" + other.uid + "/w/";
    std::mutex mutex;
    std::vector<int> acknowledged;
    std::thread writer([&] {
        for (int i = 1; i < 1000; ++i) {
            try {
                auto put = backend.Http().Put(DbTarget(writes + std::to_string(i), other.idToken), Record(20000));
                if (put.status != 200) return;
            } catch (const std::exception&) {
                return;  // the server has gone
            }
            std::lock_guard lock(mutex);
            acknowledged.push_back(i);
        }
    });
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(mutex);
        return !acknowledged.empty();
    }, std::chrono::seconds(60)));
    auto stopStart = std::chrono::steady_clock::now();
    EXPECT_EQ(backend.Stop(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - stopStart, std::chrono::seconds(20));
    writer.join();

    backend.Restart();
    Account op = backend.SignInOperator();
    for (int i : acknowledged) {
        auto stored = backend.Http().Get(DbTarget(writes + std::to_string(i) + "/k19999", op.idToken));
        EXPECT_EQ(stored.body, "19999") << "acknowledged write " << i << " is missing";
    }
}

} // namespace
