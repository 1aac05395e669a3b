/*
 * Exercises the database's HTTP interface against one server shared by the whole suite: reads,
 * writes, pushes, queries, access rules and refusals. Tests keep apart by signing in new anonymous
 * accounts and working under their uid, while the query test has a path of its own. DbTarget joins
 * path, token and query parameters into a request target, and the operator account is used to look
 * at data from outside a player's own rights.
 */
#include "tests/backend/support/LiveBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace backend::test;
using nlohmann::json;

namespace {

// The server is started once for the suite and outlives each test, so data written by one test is
// still there for the next. A new test should write under a new account or an unused path.
class DatabaseApiTest : public testing::Test {
protected:
    // The body limit of 65536 bytes is what the 70000-character string in the bad-input test runs
    // into.
    static void SetUpTestSuite() { backend = std::make_unique<LiveBackend>(json{{"max_body_bytes", 65536}}); }
    static void TearDownTestSuite() { backend.reset(); }

    static std::unique_ptr<LiveBackend> backend;
    // This is bound when a test's fixture is built, which comes after SetUpTestSuite, so the
    // pointer is already set.
    const TestHttp& http = backend->Http();
};

std::unique_ptr<LiveBackend> DatabaseApiTest::backend;

TEST_F(DatabaseApiTest, ReadSetUpdatePushAndRemove) {
    Account player = backend->SignInAnonymously();
    std::string record = "private/users/" + player.uid;
    // A path with nothing stored reads as JSON null, not as an error.
    EXPECT_EQ(http.Get(DbTarget(record, player.idToken)).body, "null");

    // The extra braces around openStory's entry make it a list holding one object, which the later
    // read by index [0] relies on.
    auto put = http.Put(DbTarget(record, player.idToken),
                        {{"hasCoins", 10}, {"Episode1", {{"lastArea", 1}, {"openStory", {{{"id", "EP01000"}, {"opened", true}}}}}},
                         {"seen", {{".sv", "timestamp"}}}});
    ASSERT_EQ(put.status, 200) << put.body;
    // The server puts its own time in place of the ".sv" object, and the reply shows the stored
    // result. The bound also fixes the unit: a current time in seconds would be about a thousand
    // times too small.
    EXPECT_TRUE(put.Json()["seen"].is_number_integer());
    EXPECT_GT(put.Json()["seen"].get<std::int64_t>(), 1600000000000);

    // A slash in an update's key is a path below the target. Only lastArea changes under Episode1,
    // so openStory must survive, whereas a plain "Episode1" key would replace the whole object.
    auto patch = http.Patch(DbTarget(record, player.idToken), {{"hasCoins", 20}, {"Episode1/lastArea", 2}});
    ASSERT_EQ(patch.status, 200) << patch.body;
    json stored = http.Get(DbTarget(record, player.idToken)).Json();
    EXPECT_EQ(stored["hasCoins"], 20);
    EXPECT_EQ(stored["Episode1"]["lastArea"], 2);
    EXPECT_EQ(stored["Episode1"]["openStory"][0]["id"], "EP01000");  // lists come back as lists

    // A shallow read answers true for a child whatever it holds, so 20, an object and a timestamp
    // all look the same.
    EXPECT_EQ(http.Get(DbTarget(record, player.idToken, "shallow=true")).Json(),
              (json{{"hasCoins", true}, {"Episode1", true}, {"seen", true}}));

    auto pushed = http.Post(DbTarget("log/users/" + player.uid + "/2025/3/4/5/6", player.idToken), {{"action", "x"}});
    ASSERT_EQ(pushed.status, 200) << pushed.body;
    // A push answers with the name of the new child, not with the stored value.
    EXPECT_EQ(pushed.Json()["name"].get<std::string>().size(), 20u);

    EXPECT_EQ(http.Delete(DbTarget(record + "/Episode1", player.idToken)).status, 200);
    // Removing Episode1 leaves its siblings alone, and the timestamp must equal the earlier
    // reading because it was fixed when it was written.
    EXPECT_EQ(http.Get(DbTarget(record, player.idToken)).Json(), (json{{"hasCoins", 20}, {"seen", stored["seen"]}}));
}

TEST_F(DatabaseApiTest, PlayersCanReachNeitherRecordOfTheOther) {
    Account alice = backend->SignInAnonymously(), bob = backend->SignInAnonymously();
    ASSERT_EQ(http.Put(DbTarget("private/users/" + alice.uid, alice.idToken), {{"hasCoins", 5}}).status, 200);
    ASSERT_EQ(http.Put(DbTarget("private/users/" + bob.uid, bob.idToken), {{"hasCoins", 7}}).status, 200);
    // Both directions are tried, so a rule that happens to favour one of the two accounts cannot
    // pass.
    for (const auto& [reader, owner] : {std::pair{alice, bob}, std::pair{bob, alice}}) {
        std::string record = "private/users/" + owner.uid;
        EXPECT_EQ(http.Get(DbTarget(record, reader.idToken)).status, 403);
        EXPECT_EQ(http.Put(DbTarget(record, reader.idToken), {{"hasCoins", 0}}).status, 403);
        // This update points at the parent and names the other player's record inside its key, a
        // second route to the same value that must be refused too.
        EXPECT_EQ(http.Patch(DbTarget("private/users", reader.idToken), {{owner.uid + "/hasCoins", 0}}).status, 403);
        EXPECT_EQ(http.Delete(DbTarget(record, reader.idToken)).status, 403);
        EXPECT_EQ(http.Get(DbTarget("private/users", reader.idToken)).status, 403);
        // No token at all is a matter for the rules and gives 403, unlike a forged token, which
        // gives 401 in the bad-input test.
        EXPECT_EQ(http.Get(DbTarget(record, "")).status, 403);
    }
    Account op = backend->SignInOperator();
    // The values are still 5 and 7, not the 0 that the refused requests carried, so a 403 also
    // means nothing was changed.
    EXPECT_EQ(http.Get(DbTarget("private/users/" + alice.uid + "/hasCoins", op.idToken)).body, "5");
    EXPECT_EQ(http.Get(DbTarget("private/users/" + bob.uid + "/hasCoins", op.idToken)).body, "7");
}

TEST_F(DatabaseApiTest, OperatorQueriesConnectedPlayers) {
    Account op = backend->SignInOperator();
    std::vector<Account> players;
    for (bool connected : {true, false, true}) {
        players.push_back(backend->SignInAnonymously());
        ASSERT_EQ(http.Put(DbTarget("public/users/" + players.back().uid + "/connected", players.back().idToken), connected).status, 200);
    }
    // The %22 is an encoded double quote: orderBy takes a JSON string, while equalTo takes any
    // JSON value, here the boolean true.
    auto reply = http.Get(DbTarget("public/users", op.idToken, "orderBy=%22connected%22&equalTo=true"));
    ASSERT_EQ(reply.status, 200) << reply.body;
    json connected = reply.Json();
    EXPECT_TRUE(connected.contains(players[0].uid));
    EXPECT_FALSE(connected.contains(players[1].uid));
    EXPECT_TRUE(connected.contains(players[2].uid));
    // Membership is checked for the three known players and the condition for the entire answer,
    // so other connected players on the shared server would do no harm.
    for (const auto& [uid, user] : connected.items()) EXPECT_EQ(user["connected"], true);

    // A player may not run the operator's query.
    EXPECT_EQ(http.Get(DbTarget("public/users", players[0].idToken, "orderBy=%22connected%22&equalTo=true")).status, 403);
}

TEST_F(DatabaseApiTest, QueriesOrderFilterAndLimit) {
    Account op = backend->SignInOperator();
    // By "s" the order is d (absent), b (10), c (20), a (30), e ("x"). The child without "s" and
    // the one with a string are there to pin down how unlike values compare.
    ASSERT_EQ(http.Put(DbTarget("scores", op.idToken),
                       {{"a", {{"s", 30}}}, {"b", {{"s", 10}}}, {"c", {{"s", 20}}}, {"d", {{"t", 1}}}, {"e", {{"s", "x"}}}})
                  .status,
              200);
    // Expected keys are in alphabetical order, not query order, because a parsed JSON object
    // iterates by key. With limitToLast=2 the order d, b, c, a, e leaves a and e; with startAt=15
    // it leaves c, a, e, listed here as a, c, e.
    struct Case {
        const char* query;
        std::vector<std::string> keys;
    } cases[] = {
        {"orderBy=%22s%22&startAt=15", {"a", "c", "e"}},  // strings sort after numbers
        {"orderBy=%22s%22&startAt=15&endAt=25", {"c"}},
        {"orderBy=%22s%22&limitToFirst=2", {"b", "d"}},   // absent sorts first
        {"orderBy=%22s%22&limitToLast=2", {"a", "e"}},
        {"orderBy=%22$key%22&startAt=%22c%22&limitToFirst=2", {"c", "d"}},
        {"orderBy=%22s%22&equalTo=%22x%22", {"e"}},
        {"orderBy=%22s%22&equalTo=99", {}},
    };
    for (const auto& c : cases) {
        auto reply = http.Get(DbTarget("scores", op.idToken, c.query));
        ASSERT_EQ(reply.status, 200) << c.query << " " << reply.body;
        std::vector<std::string> keys;
        json matches = reply.Json();
        for (const auto& [key, value] : matches.items()) keys.push_back(key);
        EXPECT_EQ(keys, c.keys) << c.query;
    }
    // In turn: a filter without an order, an order key without quotes, a limit of zero, both
    // limits at once, an order combined with shallow, and a dot in the order key.
    for (const char* bad : {"equalTo=1", "orderBy=name", "orderBy=%22s%22&limitToFirst=0",
                            "orderBy=%22s%22&limitToFirst=1&limitToLast=1", "orderBy=%22s%22&shallow=true",
                            "orderBy=%22a.b%22"}) {
        EXPECT_EQ(http.Get(DbTarget("scores", op.idToken, bad)).ErrorCode(), "invalid-query") << bad;
    }
}

TEST_F(DatabaseApiTest, BadInputIsRefusedAndWritesNothing) {
    Account player = backend->SignInAnonymously();
    std::string record = "private/users/" + player.uid;
    json original = {{"hasCoins", 1}};
    ASSERT_EQ(http.Put(DbTarget(record, player.idToken), original).status, 200);

    std::string deep = "1";
    // Each pass wraps the text once more, giving 33 objects nested around the number 1.
    for (int i = 0; i < 33; ++i) deep = "{\"k\":" + deep + "}";
    // Bodies are raw text because several of them could not be built as JSON values. The sizes sit
    // just past a limit where it matters, such as a key of 769 bytes against 768. In the
    // overlapping update, "a/b" lies inside "a", so the outcome would depend on the order of the
    // two writes.
    struct Case {
        const char* what;
        std::string method, target, body;
        int status;
        std::string code;
    } cases[] = {
        {"malformed JSON", "PUT", DbTarget(record, player.idToken), "{\"hasCoins\": ", 400, "invalid-json"},
        {"body over the limit", "PUT", DbTarget(record, player.idToken), "\"" + std::string(70000, 'x') + "\"", 413, "too-large"},
        {"too deep", "PUT", DbTarget(record, player.idToken), deep, 400, "too-deep"},
        {"key over 768 bytes", "PUT", DbTarget(record, player.idToken), json{{std::string(769, 'k'), 1}}.dump(), 400, "invalid-key"},
        {"dot in a key", "PUT", DbTarget(record, player.idToken), R"({"a.b": 1})", 400, "invalid-key"},
        {"hash in a key", "PATCH", DbTarget(record, player.idToken), R"({"a#": 1})", 400, "invalid-key"},
        {"dollar in a key", "PUT", DbTarget(record, player.idToken), R"({"$a": 1})", 400, "invalid-key"},
        {"bracket in a key", "PUT", DbTarget(record, player.idToken), R"({"a[0]": 1})", 400, "invalid-key"},
        {"control character in a key", "PUT", DbTarget(record, player.idToken), "{\"a\\u0001\": 1}", 400, "invalid-key"},
        {"unknown server value", "PUT", DbTarget(record, player.idToken), R"({"t": {".sv": "increment"}})", 400, "invalid-key"},
        {"overlapping update paths", "PATCH", DbTarget(record, player.idToken), R"({"a": 1, "a/b": 2})", 400, "invalid-request"},
        {"update with a value", "PATCH", DbTarget(record, player.idToken), "5", 400, "invalid-request"},
        {"dot in the path", "PUT", DbTarget(record + "/a.b", player.idToken), "1", 400, "invalid-path"},
        {"bracket in the path", "PUT", DbTarget(record + "/a%5B", player.idToken), "1", 400, "invalid-path"},
        {"empty path segment", "PUT", DbTarget("private//users", player.idToken), "1", 400, "invalid-path"},
        {"control character in the path", "PUT", DbTarget(record + "/a%01", player.idToken), "1", 400, "invalid-path"},
        {"unknown method", "PROPFIND", DbTarget(record, player.idToken), "", 405, "method-not-allowed"},
        {"forged token", "PUT", DbTarget(record, player.idToken + "x"), "1", 401, "unauthenticated"},
        {"no .json suffix", "PUT", "/db/" + record + "?auth=" + player.idToken, "1", 404, "not-found"},
    };
    for (const auto& c : cases) {
        auto reply = http.Request(c.method, c.target, c.body);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        EXPECT_EQ(reply.ErrorCode(), c.code) << c.what;
        // Besides the code for programs, a refusal must carry a message that is not empty.
        EXPECT_FALSE(reply.Json().value("message", "").empty()) << c.what;
    }
    // One read after all the cases is enough: a write that slipped through at the record or below
    // it would show here.
    EXPECT_EQ(http.Get(DbTarget(record, player.idToken)).Json(), original);
}

TEST_F(DatabaseApiTest, PushIdsSortInPushOrder) {
    Account player = backend->SignInAnonymously();
    std::string logs = "log/users/" + player.uid + "/2025/1/1/0/0";
    std::vector<std::string> ids;
    // The pushes run one after another, so the order of the list is the order in which the server
    // answered.
    for (int i = 0; i < 50; ++i) ids.push_back(http.Post(DbTarget(logs, player.idToken), {{"n", i}}).Json()["name"]);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // Sorting alone would allow equal neighbours, so the set checks separately that no id was
    // given twice.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    Account op = backend->SignInOperator();
    json stored = http.Get(DbTarget(logs, op.idToken)).Json();
    ASSERT_EQ(stored.size(), ids.size());
    int expected = 0;
    // Iteration goes by key, so seeing n run from 0 to 49 ties the stored order to the push order,
    // not just the returned names.
    for (const auto& [id, entry] : stored.items()) EXPECT_EQ(entry["n"], expected++);  // keys sort as pushed
}

} // namespace
