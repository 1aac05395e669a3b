/*
 * Sends malformed bytes, oversized values and borderline numbers to one shared server and checks
 * that it refuses or keeps them exactly. Requests are built as raw text where a JSON library would
 * reject or repair the input. After the refusals, the suite also looks at what they leave behind:
 * the server still answers, the record is still empty, and the log is readable text.
 */
#include "backend/store/Utf8.h"
#include "tests/backend/support/LiveBackend.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace backend::test;
using nlohmann::json;

namespace {

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Server and log folder are shared by the tests, so the log holds the requests of the whole suite
// so far.
class HostileRequestTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        logs = std::make_unique<TempFolder>();
        // Debug logging writes every request's path to the log, which must stay UTF-8 too.
        backend = std::make_unique<LiveBackend>(json{{"max_value_bytes", 4096}, {"max_write_leaves", 100}},
                                                LaunchOptions{true, logs->File("server.log"), "debug", 0});
    }
    static void TearDownTestSuite() {
        // The server goes first, since its log file lies in the folder that is removed next.
        backend.reset();
        logs.reset();
    }

    // The file is read anew on each call, while the server may still be writing to it.
    static std::string Log() {
        std::ifstream in(logs->File("server.log"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::unique_ptr<TempFolder> logs;
    static std::unique_ptr<LiveBackend> backend;
    const TestHttp& http = backend->Http();
};

std::unique_ptr<TempFolder> HostileRequestTest::logs;
std::unique_ptr<LiveBackend> HostileRequestTest::backend;

// Each of these once ended the server (an error text quoting bad bytes could not be written as
// JSON) or was taken where it should have been refused.
TEST_F(HostileRequestTest, BadBytesAndOddInputAreRefusedWithReadableAnswersAndTheServerStays) {
    Account op = backend->SignInOperator();
    Account player = backend->SignInAnonymously();
    std::string record = "private/users/" + player.uid;
    // The leading x puts each two-byte character at an odd offset, so a cut after an even number
    // of bytes splits one. The length is 1 + 2 * 384, one byte over the key limit.
    std::string oddKey = "x" + Repeat("\xC3\xA9", 384);         // 769 bytes: its shown start ends mid-character
    // Decoded, this is only 82 bytes, well inside the key limit, so the dot is the one reason to
    // refuse it.
    std::string dottedKey = "x" + Repeat("%C3%A9", 40) + ".";  // refused for the dot, shown cut
    std::string bot = std::string("/bot") + LiveBackend::kBotToken + "/sendMessage";
    const TestHttp::Headers form = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // A null code means that just the status is checked. The update with two lists of 60 values
    // tests the sum: each list fits under 100, but the 120 together do not. The two refused
    // integers are one step outside the range, at 2^64 and at -2^63 - 1.
    struct Case {
        const char* what;
        std::string method, target, body;
        TestHttp::Headers headers;
        int status;
        const char* code;
    } cases[] = {
        {"byte FF in the path", "GET", DbTarget("%FF", op.idToken), "", {}, 400, "invalid-path"},
        {"overlong slash in the path", "PUT", DbTarget(record + "/%C0%AF", player.idToken), "1", {}, 400, "invalid-path"},
        {"surrogate in the path", "GET", DbTarget("%ED%A0%80", op.idToken), "", {}, 400, "invalid-path"},
        {"lead byte F5 in the path", "GET", DbTarget("%F5%80%80%80", op.idToken), "", {}, 400, "invalid-path"},
        {"beyond U+10FFFF in the path", "GET", DbTarget("%F4%90%80%80", op.idToken), "", {}, 400, "invalid-path"},
        {"raw byte FF in the target", "GET", "/db/\xFF.json?auth=" + op.idToken, "", {}, 400, nullptr},
        {"long key cut mid-character", "PUT", DbTarget(record, player.idToken), "{\"" + oddKey + "\": 1}", {}, 400, "invalid-key"},
        {"dotted path segment cut mid-character", "GET", DbTarget(record + "/" + dottedKey, player.idToken), "", {}, 400, "invalid-path"},
        {"dotted order key cut mid-character", "GET", DbTarget(record, player.idToken, "orderBy=%22" + dottedKey + "%22"), "", {}, 400, "invalid-query"},
        {"byte FF in a string", "PUT", DbTarget(record, player.idToken), "\"\xFF\"", {}, 400, "invalid-json"},
        {"byte FF in a key", "PUT", DbTarget(record, player.idToken), "{\"\xFF\": 1}", {}, 400, "invalid-json"},
        {"lone surrogate escape", "PUT", DbTarget(record, player.idToken), "\"\\ud800\"", {}, 400, "invalid-json"},
        {"integer above 64 bits", "PUT", DbTarget(record, player.idToken), "{\"n\": 18446744073709551616}", {}, 400, "invalid-json"},
        {"integer below 64 bits", "PUT", DbTarget(record, player.idToken), "[-9223372036854775809]", {}, 400, "invalid-json"},
        {"string over the value limit", "PUT", DbTarget(record, player.idToken), json(std::string(5000, 's')).dump(), {}, 413, "too-large"},
        {"write over the value count", "PUT", DbTarget(record, player.idToken), json(std::vector<int>(101, 7)).dump(), {}, 413, "too-large"},
        {"patch over the value count", "PATCH", DbTarget(record, player.idToken),
         json{{"a", std::vector<int>(60, 1)}, {"b", std::vector<int>(60, 2)}}.dump(), {}, 413, "too-large"},
        {"unknown provider with byte FF", "POST", "/dev/providers/%FF/token", R"({"account": "a"})", {}, 404, "not-found"},
        {"bug report text not UTF-8", "POST", bot, std::string("chat_id=") + LiveBackend::kChatId + "&text=%FF%FE", form, 400, "invalid-request"},
    };
    for (const auto& c : cases) {
        auto reply = http.Request(c.method, c.target, c.body, c.headers);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        // Error texts may quote the input, so the answer itself is checked for valid UTF-8 as well
        // as for being JSON.
        EXPECT_TRUE(backend::Utf8::IsValid(reply.body)) << c.what;
        EXPECT_FALSE(reply.Json().is_discarded()) << c.what << ": " << reply.body;
        if (c.code) {
            EXPECT_EQ(reply.ErrorCode(), c.code) << c.what;
        }
    }
    // A plain request after the last case shows that none of them took the server down.
    EXPECT_EQ(http.Get("/utc").status, 200);
    EXPECT_EQ(http.Get(DbTarget(record, player.idToken)).body, "null");  // nothing was written
    // The log is read after all the requests, so their paths have had the chance to reach it.
    EXPECT_TRUE(backend::Utf8::IsValid(Log()));
}

TEST_F(HostileRequestTest, IntegersAtTheEdgesOf64BitsKeepTheirValue) {
    Account player = backend->SignInAnonymously();
    std::string target = DbTarget("private/users/" + player.uid + "/n", player.idToken);
    // These are 2^64 - 1, -2^63 and 2^53 + 1. The last is the smallest positive integer a double
    // cannot hold: stored as one it would come back as 9007199254740992.
    for (const char* number : {"18446744073709551615", "-9223372036854775808", "9007199254740993"}) {
        ASSERT_EQ(http.Request("PUT", target, number).status, 200) << number;
        // Comparing text, not parsed numbers, also catches a change of notation such as an
        // exponent or a decimal point.
        EXPECT_EQ(http.Get(target).body, number);
    }
}

// An empty update answered 200 wherever it pointed, without asking the rules.
TEST_F(HostileRequestTest, AnEmptyUpdateIsCheckedByTheRules) {
    Account alice = backend->SignInAnonymously(), bob = backend->SignInAnonymously();
    // There is no key whose path could be checked, so the target itself has to be. Alice is
    // refused at Bob's record, and the same empty update passes at her own.
    EXPECT_EQ(http.Patch(DbTarget("private/users/" + bob.uid, alice.idToken), json::object()).status, 403);
    EXPECT_EQ(http.Patch(DbTarget("private/users/" + alice.uid, alice.idToken), json::object()).status, 200);
}

} // namespace
