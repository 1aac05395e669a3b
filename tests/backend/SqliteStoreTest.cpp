#include "backend/store/SqliteStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <thread>

using backend::SqliteStore;
using backend::TreeWrite;
using nlohmann::json;

namespace {

class SqliteStoreTest : public testing::Test {
protected:
    TempFolder dir;
    SqliteStore store{dir.File("db.sqlite")};
};

TEST_F(SqliteStoreTest, ValuesReadBackAsWritten) {
    const json cases[] = {
        json(42), json("text"), json(true), json(-1.5), json(9007199254740993LL),
        json{{"a", {{"b", 1}, {"c", "x"}}}, {"d", false}},
        json{{"list", {1, "two", {{"three", 3}}}}},
        json{{"sparse", {{"0", "a"}, {"2", "c"}}}},  // dense enough: an array with a gap
        json{{"keyed", {{"7", "x"}}}},                // too sparse: stays an object
        json{{"name with spaces", 1}, {"ключ", 2}},
    };
    const json expected[] = {
        json(42), json("text"), json(true), json(-1.5), json(9007199254740993LL),
        json{{"a", {{"b", 1}, {"c", "x"}}}, {"d", false}},
        json{{"list", {1, "two", {{"three", 3}}}}},
        json{{"sparse", {"a", nullptr, "c"}}},
        json{{"keyed", {{"7", "x"}}}},
        json{{"name with spaces", 1}, {"ключ", 2}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        store.Write({{"node", cases[i]}});
        EXPECT_EQ(store.Read("node"), expected[i]) << cases[i].dump();
    }
}

TEST_F(SqliteStoreTest, WritesReplaceRemoveAndReachThroughScalars) {
    store.Write({{"a", {{"b", {{"c", 1}}}, {"keep", 2}}}});
    store.Write({{"a/b", 5}});
    EXPECT_EQ(store.Read("a"), (json{{"b", 5}, {"keep", 2}}));
    store.Write({{"a/b/deeper", "x"}});  // a scalar becomes an object
    EXPECT_EQ(store.Read("a/b"), (json{{"deeper", "x"}}));
    store.Write({{"a/b/deeper", nullptr}});
    EXPECT_EQ(store.Read("a"), (json{{"keep", 2}}));
    store.Write({{"a", json::object()}});  // empty objects are absence
    EXPECT_TRUE(store.Read("a").is_null());
    EXPECT_TRUE(store.Read("a/missing/child").is_null());
    store.Write({{"r", {{"x", 1}, {"y", {{"z", 2}}}, {"y z", 3}}}});
    store.Write({{"r", {{"x", 4}, {"w", 5}}}});  // an overwrite drops what it does not hold
    EXPECT_EQ(store.Read("r"), (json{{"x", 4}, {"w", 5}}));
    store.Write({{"", {{"only", 1}}}});
    EXPECT_EQ(store.Read(""), (json{{"only", 1}}));
}

TEST_F(SqliteStoreTest, SiblingsWithSharedPrefixesStayApart) {
    store.Write({{"user", 1}, {"user1", 2}, {"user 2", 3}, {"user/x", 4}});
    EXPECT_EQ(store.Read("user"), (json{{"x", 4}}));
    EXPECT_EQ(store.Read(""), (json{{"user", {{"x", 4}}}, {"user1", 2}, {"user 2", 3}}));
}

TEST_F(SqliteStoreTest, AccountsLinksAndSessions) {
    ASSERT_EQ(store.CreateUser({"u1", true, "", "", 1}, std::nullopt), backend::LinkResult::Linked);
    ASSERT_EQ(store.CreateUser({"u2", false, "Bo", "bo@x", 1}, backend::ProviderLink{"facebook", "bo"}),
              backend::LinkResult::Linked);
    EXPECT_EQ(store.AddProvider("u1", {"facebook", "bo"}, "", ""), backend::LinkResult::TakenByOther);
    EXPECT_EQ(store.AddProvider("u1", {"playgames", "al"}, "Al", "al@x"), backend::LinkResult::Linked);
    EXPECT_EQ(store.AddProvider("u1", {"playgames", "other"}, "", ""), backend::LinkResult::ProviderAlreadyLinked);
    auto user = store.FindUser("u1");
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->anonymous);
    EXPECT_EQ(user->displayName, "Al");
    EXPECT_EQ(store.FindUidByProvider({"playgames", "al"}), "u1");

    store.CreateSession({"s1", "u1", false});
    store.RevokeSession("s1");
    EXPECT_TRUE(store.FindSession("s1")->revoked);
}

TEST_F(SqliteStoreTest, FileIsPrivateAndReopensWithItsData) {
    store.Write({{"kept", {{"x", 1}}}});
    struct stat info {};
    ASSERT_EQ(stat(dir.File("db.sqlite").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    SqliteStore reopened(dir.File("db.sqlite"));
    EXPECT_EQ(reopened.Read("kept/x"), 1);
}

// Records what the store publishes, and checks that a writer hears of its commit only after it.
class RecordingObserver : public backend::ChangeObserver {
public:
    void Committed(const backend::CommittedBatch& batch) override {
        std::lock_guard lock(mutex);
        sequences.push_back(batch.sequence);
        for (const auto& change : batch.changes) published.insert(change.writes.front().path);
    }
    bool Saw(const std::string& path) {
        std::lock_guard lock(mutex);
        return published.count(path) != 0;
    }
    std::mutex mutex;
    std::vector<std::uint64_t> sequences;
    std::multiset<std::string> published;
};

TEST_F(SqliteStoreTest, ConcurrentWritesArePublishedOnceInOrderBeforeTheyComplete) {
    RecordingObserver observer;
    store.SetObserver(&observer);
    constexpr int kThreads = 8, kWrites = 40;
    std::atomic<int> heardBeforePublished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread keeps several writes in flight, so groups form.
            std::vector<std::future<void>> pending;
            for (int n = 0; n < kWrites; ++n) {
                std::string path = "w/" + std::to_string(t) + "/" + std::to_string(n);
                auto done = std::make_shared<std::promise<void>>();
                pending.push_back(done->get_future());
                store.Apply(backend::TreeChange::Of(path, false, {{path, n}}), [&, path, done](std::exception_ptr error) {
                    if (error || !observer.Saw(path)) ++heardBeforePublished;
                    done->set_value();
                });
            }
            for (auto& future : pending) future.get();
        });
    }
    for (auto& thread : threads) thread.join();
    store.SetObserver(nullptr);

    EXPECT_EQ(heardBeforePublished, 0);
    EXPECT_EQ(observer.published.size(), std::size_t{kThreads * kWrites});
    EXPECT_EQ(std::set<std::string>(observer.published.begin(), observer.published.end()).size(), observer.published.size());
    EXPECT_TRUE(std::is_sorted(observer.sequences.begin(), observer.sequences.end()));
    EXPECT_EQ(std::set<std::uint64_t>(observer.sequences.begin(), observer.sequences.end()).size(), observer.sequences.size());
    json all = store.Read("w");
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(all[t].size(), std::size_t{kWrites});
    // A positioned read stands at the last batch.
    EXPECT_EQ(store.ReadPositioned("w/0/0").sequence, observer.sequences.back());
}

TEST_F(SqliteStoreTest, AWriteThatFailsInAGroupFailsAloneAndChangesNothing) {
    ASSERT_EQ(store.CreateUser({"u1", true, "", "", 1}, std::nullopt), backend::LinkResult::Linked);
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    std::atomic<int> failed{0};
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            for (int n = 0; !stop; ++n) {
                try {
                    store.Write({{"ok/" + std::to_string(t), n}});
                } catch (const std::exception&) {
                    ++failed;
                }
            }
        });
    }
    int refused = 0;
    for (int i = 0; i < 20; ++i) {
        // The session of an account that does not exist breaks a foreign key.
        try {
            store.CreateSession({"bad" + std::to_string(i), "nobody", false});
        } catch (const std::exception&) {
            ++refused;
        }
        store.CreateSession({"good" + std::to_string(i), "u1", false});
    }
    stop = true;
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(refused, 20);
    EXPECT_EQ(failed, 0);
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(store.FindSession("bad" + std::to_string(i)));
        EXPECT_TRUE(store.FindSession("good" + std::to_string(i)));
    }
}

// The log used to grow for as long as the server ran: its checkpoints never reached the file, and
// readers coming and going kept it from starting over.
TEST_F(SqliteStoreTest, TheWriteAheadLogStaysBoundedUnderWritesAndReads) {
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) store.Read("big/0");
    });
    json record = json::object();
    for (int i = 0; i < 25; ++i) record["part" + std::to_string(i)] = std::string(4000, 'x');
    for (int n = 0; n < 250; ++n) store.Write({{"big/" + std::to_string(n % 20), record}});
    stop = true;
    reader.join();
    // 250 writes of 100 KB put some 6,250 pages through the log; it starts over by 4,000 at the latest.
    EXPECT_LT(std::filesystem::file_size(dir.File("db.sqlite") + "-wal"), 4500u * 4096);
}

} // namespace
