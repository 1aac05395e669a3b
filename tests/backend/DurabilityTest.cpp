/*
 * Checks what remains after a server stops, is killed, or shares its store with a second process.
 * The tests follow one pattern: write through HTTP, end or double the server, start it again where
 * needed, then read the data back through HTTP. Only replies the client received are held against
 * the server, so a write cut off by a kill may be present or absent.
 */
#include "tests/backend/support/Eventually.h"
#include "tests/backend/support/LiveBackend.h"
#include "tests/backend/support/SseReader.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

using namespace backend::test;
using nlohmann::json;

namespace {

// Opens the file read-only, so that the check itself cannot alter the store. A query that gives no
// row leaves "no answer", which fails the comparison with "ok" just as a reported error does.
std::string IntegrityCheck(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "cannot open";
    std::string result = "no answer";
    // The callback has to be a plain function pointer, so the lambda captures nothing and reaches
    // the result through the void pointer. A later row replaces an earlier one.
    sqlite3_exec(db, "PRAGMA integrity_check", [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        return 0;
    }, &result, nullptr);
    sqlite3_close(db);
    return result;
}

TEST(DurabilityTest, ARestartedServerKeepsItsDataAndSigningKey) {
    LiveBackend backend;
    Account player = backend.SignInAnonymously();
    ASSERT_EQ(backend.Http().Put(DbTarget("private/users/" + player.uid, player.idToken), {{"hasCoins", 12}}).status, 200);
    EXPECT_EQ(backend.Stop(), 0);

    struct stat info {};
    ASSERT_EQ(stat(backend.KeyFile().c_str(), &info), 0);
    // The mask 077 keeps the permission bits of group and others. Mode 0600 leaves 0, while 0640
    // would leave 040 and fail.
    EXPECT_EQ(info.st_mode & 077, 0u);

    backend.Restart();
    // The old token still verifies, so the key survived.
    EXPECT_EQ(backend.Http().Get(DbTarget("private/users/" + player.uid + "/hasCoins", player.idToken)).body, "12");
    // Refresh tokens have to outlive the restart as well, or players would be signed out once
    // their id token expired.
    EXPECT_EQ(backend.Http().Post("/auth/refresh", {{"refreshToken", player.refreshToken}}).status, 200);
}

TEST(DurabilityTest, EveryAcknowledgedWriteSurvivesSigkill) {
    LiveBackend backend;
    Account player = backend.SignInAnonymously();
    std::string base = "private/users/" + player.uid + "/writes/";
    // Several writers, so writes share commits; each round kills the server in the middle of them.
    constexpr int kWriters = 6, kRounds = 3;
    std::mutex mutex;
    std::vector<std::string> acknowledged;
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<int> count{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            // The writer's number is captured by value because the loop variable changes while the
            // thread runs. The rest is shared by reference and outlives the threads.
            writers.emplace_back([&, w] {
                for (int i = 0; i < 100000; ++i) {
                    // Round, writer and number make the key unique over the whole test, for
                    // example "1-4-27", so no later write can hide a lost one.
                    std::string key = std::to_string(round) + "-" + std::to_string(w) + "-" + std::to_string(i);
                    try {
                        json record = {{"key", key}, {"payload", std::string(512, 'p')}};
                        if (backend.Http().Put(DbTarget(base + key, player.idToken), record).status != 200) return;
                    } catch (const std::exception&) {
                        return;  // the server is gone
                    }
                    // A key is noted only after its 200 has arrived. Noting it before the request
                    // would demand writes the server never confirmed.
                    std::lock_guard lock(mutex);
                    acknowledged.push_back(key);
                    ++count;
                }
            });
        }
        ASSERT_TRUE(Eventually([&] { return count >= 60; }, std::chrono::seconds(60)));
        // The kill comes before the joins because it is what ends the writers: their next request
        // fails and they return.
        backend.Kill();
        // With the writers joined, the list can be read below without the lock, and none of them
        // can go on writing to the restarted server.
        for (auto& writer : writers) writer.join();

        // The file check applies only when the store is an SQLite file.
        if (!LiveBackend::OnPostgres()) {
            EXPECT_EQ(IntegrityCheck(backend.StoreFile()), "ok");
        }
        backend.Restart();
        json stored = backend.Http().Get(DbTarget("private/users/" + player.uid + "/writes", player.idToken)).Json();
        ASSERT_FALSE(acknowledged.empty());
        // The list grows over the rounds, so writes from round 0 are checked again after the
        // second and third kill.
        for (const auto& key : acknowledged) {
            ASSERT_TRUE(stored.contains(key) && stored[key]["key"] == key) << "acknowledged write " << key << " is missing";
        }
    }
}

TEST(DurabilityTest, PushIdsStayUniqueAcrossTwoServerProcesses) {
    LiveBackend first;
    ServerProcess::Options options;
    // The second process gets the same store, seed and settings as the first, so both hand out ids
    // for the same data.
    options.storeAddress = first.StoreAddress();
    options.seed = first.SeedFolder();
    options.config = first.SettingsFile();
    ServerProcess second(options);
    TestHttp secondHttp(second.BaseUrl());
    Account player = first.SignInAnonymously();
    std::string logs = "log/users/" + player.uid + "/2025/6/1/12/0";

    std::vector<std::string> ids[2];
    auto pushAll = [&](const TestHttp& http, std::vector<std::string>& out) {
        // A reply without a name adds an empty string, and repeated empty strings would bring the
        // set below 200.
        for (int i = 0; i < 100; ++i) out.push_back(http.Post(DbTarget(logs, player.idToken), {{"i", i}}).Json().value("name", ""));
    };
    // A thread copies its arguments, so the wrappers are needed for the ids to reach the outer
    // lists.
    std::thread a(pushAll, std::cref(first.Http()), std::ref(ids[0]));
    std::thread b(pushAll, std::cref(secondHttp), std::ref(ids[1]));
    a.join();
    b.join();

    std::set<std::string> all;
    for (const auto& list : ids) {
        // Order is expected within one process only. Between the two processes the ids need only
        // differ.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), 200u);
    Account op = first.SignInOperator();
    EXPECT_EQ(first.Http().Get(DbTarget(logs, op.idToken, "shallow=true")).Json().size(), 200u);
}

TEST(DurabilityTest, OnDisconnectWritesLeftByACrashRunAtTheNextStart) {
    LiveBackend backend;
    // Several connections, each with more than one registration.
    constexpr int kPlayers = 5;
    std::vector<std::string> marks;
    {
        std::vector<std::unique_ptr<SseReader>> streams;
        for (int i = 0; i < kPlayers; ++i) {
            Account player = backend.SignInAnonymously();
            std::string base = "public/users/" + player.uid;
            streams.push_back(std::make_unique<SseReader>(backend.BaseUrl(), DbTarget("ActiveState", player.idToken)));
            // Connect() gives the id of this stream's connection, which ties the registrations
            // below to it.
            std::string connection = streams.back()->Connect();
            for (const char* key : {"/connected", "/inRoom"}) {
                // The first request registers false for when the connection ends; the second sets
                // the value to true now. A mark that later reads false therefore shows that the
                // registered write ran.
                ASSERT_EQ(backend.Http().Put(DbTarget(base + key, player.idToken, "ondisconnect=" + connection), false).status, 200);
                ASSERT_EQ(backend.Http().Put(DbTarget(base + key, player.idToken), true).status, 200);
                marks.push_back(base + key);
            }
        }
        // The kill happens while the streams are still open. Closing them first would let the
        // running server do the writes, and the restart would prove nothing.
        backend.Kill();
    }
    backend.Restart();
    // On a shared database the new process waits until the killed one's heartbeat has run out.
    Account op = backend.SignInOperator();
    // Five players with two keys each give ten marks, and every one must turn false.
    for (const auto& mark : marks) {
        EXPECT_TRUE(Eventually([&] { return backend.Http().Get(DbTarget(mark, op.idToken)).body == "false"; },
                               std::chrono::seconds(20)))
            << mark;
    }
}

} // namespace
