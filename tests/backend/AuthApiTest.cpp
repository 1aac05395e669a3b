/*
 * Exercises the sign-in endpoints of a running backend over plain HTTP: anonymous and provider
 * sign-in, linking, refresh, sign-out, operator passwords and refused credentials. The fixture's
 * tests share one server process, so its accounts and data stay from test to test, and each test
 * uses provider account names of its own. Development tokens stand in for those of real providers.
 * Database reads and writes with the returned tokens then show whether a session really works.
 */
#include "tests/backend/support/LiveBackend.h"

#include <gtest/gtest.h>

using namespace backend::test;
using nlohmann::json;

namespace {

// The suite set-up starts the server before the first fixture object exists, which the http member
// needs, as it is bound from the backend when each fixture is constructed.
class AuthApiTest : public testing::Test {
protected:
    static void SetUpTestSuite() { backend = std::make_unique<LiveBackend>(); }
    static void TearDownTestSuite() { backend.reset(); }

    static std::unique_ptr<LiveBackend> backend;
    const TestHttp& http = backend->Http();

    // The bearer token says which account is to gain the provider, and the body says which
    // provider account; the reply is returned unchecked so tests can look at refusals too.
    HttpReply Link(const Account& who, const std::string& provider, const std::string& account) {
        return http.Request("POST", "/auth/link", LiveBackend::Credential(provider, backend->DevToken(provider, account)).dump(),
                            {{"Authorization", "Bearer " + who.idToken}});
    }
};

std::unique_ptr<LiveBackend> AuthApiTest::backend;

// Clients can read either answer with the same code: an anonymous one still has every key, with an
// empty array for its providers.
TEST_F(AuthApiTest, EverySignInAnswersTheSameShape) {
    auto anonymous = http.Request("POST", "/auth/anonymous").Json();
    auto social = http.Post("/auth/credential", LiveBackend::Credential("apple", backend->DevToken("apple", "dana"))).Json();
    for (const json& answer : {anonymous, social}) {
        for (const char* key : {"uid", "idToken", "refreshToken", "expiresIn", "isAnonymous", "providers", "displayName", "email"}) {
            EXPECT_TRUE(answer.contains(key)) << key << " missing in " << answer.dump();
        }
    }
    EXPECT_EQ(anonymous["isAnonymous"], true);
    EXPECT_EQ(anonymous["providers"], json::array());
    EXPECT_EQ(social["isAnonymous"], false);
    // json{"apple"} builds an array with one element, not a string, so it matches the list the
    // server sends.
    EXPECT_EQ(social["providers"], json{"apple"});
    EXPECT_EQ(social["displayName"], "dana");
    EXPECT_EQ(social["expiresIn"], 3600);
    EXPECT_NE(anonymous["uid"], social["uid"]);
}

TEST_F(AuthApiTest, LinkingKeepsTheUidAndTheRecord) {
    Account player = backend->SignInAnonymously();
    // Written while the account is still anonymous; reading 99 after the later provider sign-in
    // proves that linking moved nothing to a new uid.
    ASSERT_EQ(http.Put(DbTarget("private/users/" + player.uid, player.idToken), {{"hasCoins", 99}}).status, 200);

    auto linked = Link(player, "playgames", "erin");
    ASSERT_EQ(linked.status, 200) << linked.body;
    EXPECT_EQ(linked.Json()["uid"], player.uid);
    EXPECT_EQ(linked.Json()["isAnonymous"], false);
    EXPECT_EQ(linked.Json()["providers"], json{"playgames"});

    // Later sign-ins with that provider account land on the same uid and record.
    Account again = backend->SignInWith("playgames", "erin");
    EXPECT_EQ(again.uid, player.uid);
    EXPECT_EQ(http.Get(DbTarget("private/users/" + player.uid + "/hasCoins", again.idToken)).body, "99");
    // A second provider links too.
    EXPECT_EQ(Link(again, "facebook", "erin").Json()["providers"], (json{"facebook", "playgames"}));
}

// Two different conflicts are told apart: the provider account belongs to another uid
// (credential-already-in-use), or this uid already has an account of that provider
// (provider-already-linked).
TEST_F(AuthApiTest, LinkingAProviderAccountOfAnotherUidFails) {
    Account owner = backend->SignInWith("facebook", "frank");
    Account player = backend->SignInAnonymously();
    auto reply = Link(player, "facebook", "frank");
    EXPECT_EQ(reply.status, 409);
    EXPECT_EQ(reply.ErrorCode(), "credential-already-in-use");
    EXPECT_EQ(reply.Json()["message"], "This credential is already associated with a different user account.");

    // A refused link must change neither side: the player stays anonymous without providers, and
    // frank still leads to the owner's uid.
    auto account = http.Request("GET", "/auth/account", "", {{"Authorization", "Bearer " + player.idToken}}).Json();
    EXPECT_EQ(account["isAnonymous"], true);
    EXPECT_EQ(account["providers"], json::array());
    EXPECT_EQ(backend->SignInWith("facebook", "frank").uid, owner.uid);

    Account linked = backend->SignInWith("playgames", "gina");
    EXPECT_EQ(Link(linked, "playgames", "gina2").ErrorCode(), "provider-already-linked");
}

// The refresh steps come before the sign-out because it ends the session for good. Both the first
// ID token and the refreshed one are then rejected, so the server checks the session and not just
// the token's own validity.
TEST_F(AuthApiTest, RefreshAndSignOut) {
    Account player = backend->SignInAnonymously();
    auto refreshed = http.Post("/auth/refresh", {{"refreshToken", player.refreshToken}});
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_EQ(refreshed.Json()["uid"], player.uid);
    std::string fresh = refreshed.Json()["idToken"];
    EXPECT_EQ(http.Get(DbTarget("private/users/" + player.uid, fresh)).status, 200);

    EXPECT_EQ(http.Post("/auth/refresh", {{"refreshToken", player.refreshToken + "x"}}).ErrorCode(), "invalid-refresh-token");
    ASSERT_EQ(http.Post("/auth/signout", {{"refreshToken", player.refreshToken}}).status, 200);
    // Every token of the session stops working.
    EXPECT_EQ(http.Get(DbTarget("private/users/" + player.uid, fresh)).status, 401);
    EXPECT_EQ(http.Get(DbTarget("private/users/" + player.uid, player.idToken)).status, 401);
    EXPECT_EQ(http.Post("/auth/refresh", {{"refreshToken", player.refreshToken}}).status, 401);
}

TEST_F(AuthApiTest, OperatorsSignInWithTheirPasswordOnly) {
    Account op = backend->SignInOperator();
    auto account = http.Request("GET", "/auth/account", "", {{"Authorization", "Bearer " + op.idToken}}).Json();
    EXPECT_EQ(account["isOperator"], true);
    EXPECT_EQ(account["email"], LiveBackend::kOperatorEmail);
    // Players can't write GameData, so a 200 here shows that the token carries operator rights.
    EXPECT_EQ(http.Put(DbTarget("GameData/version", op.idToken), 2).status, 200);

    auto wrong = http.Post("/auth/credential", {{"provider", "password"}, {"email", LiveBackend::kOperatorEmail}, {"password", "guess"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.ErrorCode(), "wrong-password");
    // An unknown address gets the same status as a wrong password.
    EXPECT_EQ(http.Post("/auth/credential", {{"provider", "password"}, {"email", "nobody@x.test"}, {"password", "guess"}}).status, 401);

    // The command gets a store of its own in a temporary folder, so it can't touch the running
    // server's accounts. A password that is too short must end it with a non-zero exit code.
    TempFolder dir;
    WriteFile(dir.File("short.txt"), "short\n");
    std::string output;
    EXPECT_NE(ServerProcess::Run({"add-operator", "--store", "sqlite:" + dir.File("db.sqlite"), "--email", "a@b.c",
                                  "--password-file", dir.File("short.txt")}, &output), 0);
}

// The token is genuine, so each row fails for one reason: a changed token, a token sent under
// another provider, a missing token, an unknown provider or a missing provider name.
TEST_F(AuthApiTest, BadCredentialsAreRefused) {
    std::string token = backend->DevToken("playgames", "hana");
    struct Case {
        json credential;
        std::string code;
    } cases[] = {
        {LiveBackend::Credential("playgames", token + "x"), "invalid-credential"},
        {LiveBackend::Credential("facebook", token), "invalid-credential"},  // another provider's token
        {{{"provider", "playgames"}}, "invalid-request"},
        {{{"provider", "myspace"}, {"idToken", token}}, "provider-disabled"},
        {{{"serverAuthCode", token}}, "invalid-request"},
    };
    for (const auto& c : cases) EXPECT_EQ(http.Post("/auth/credential", c.credential).ErrorCode(), c.code) << c.credential.dump();
    EXPECT_EQ(http.Post("/dev/providers/playgames/token", {{"account", "bad name!"}}).ErrorCode(), "invalid-request");
    // The credential is good here, but without a bearer token there is no account to link it to.
    EXPECT_EQ(http.Request("POST", "/auth/link", LiveBackend::Credential("playgames", token).dump()).status, 401);
    EXPECT_EQ(http.Get("/auth/anonymous").status, 405);
}

// Needs a server of its own, because the shared one has development providers on. With them off,
// the token route is gone (404) and a provider credential is refused as disabled before its
// content matters, while anonymous sign-in goes on working.
TEST(AuthWithoutDevProviderTest, SocialSignInNeedsAVerifier) {
    LiveBackend backend(json{{"dev_providers", false}}, false);
    EXPECT_EQ(backend.Http().Post("/dev/providers/playgames/token", {{"account", "ivan"}}).status, 404);
    EXPECT_EQ(backend.Http().Post("/auth/credential", LiveBackend::Credential("playgames", "anything")).ErrorCode(),
              "provider-disabled");
    EXPECT_EQ(backend.Http().Request("POST", "/auth/anonymous").status, 200);
}

} // namespace
