#include "backend/store/SqliteStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

} // namespace
