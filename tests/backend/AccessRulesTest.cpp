/*
 * Checks who may read, write or push which database path. The first test runs a table of requests
 * against the rules file that ships with the game, and the second uses small inline rules to pin
 * down how conditions combine and which rules are rejected at construction. Each request goes
 * through Allows with an access kind, a path and an account, where a null account means nobody is
 * signed in.
 */
#include "backend/server/AccessRules.h"

#include <gtest/gtest.h>

using backend::AccessRules;
using backend::AuthContext;
using Access = AccessRules::Access;

namespace {

// The rules are loaded on the first call and shared from then on; they are const, so no case can
// affect another.
const AccessRules& GameRules() {
    static const AccessRules rules = AccessRules::FromFile(std::string(LUMIVALE_CONTENT_DIR) + "/backend/rules.json");
    return rules;
}

TEST(AccessRulesTest, GameRulesGrantWhatTheGameNeedsAndNothingElse) {
    // The third flag marks the operator and the fourth an anonymous sign-in. Alice is anonymous
    // and still has her own record, so the game rules must not demand a linked account.
    const AuthContext alice{"alice", "s1", false, true};
    const AuthContext bob{"bob", "s2", false, false};
    const AuthContext op{"op", "s3", true, false};
    // The rows come in pairs that mark the borders. A grant covers what lies below it (alice
    // writes private/users/alice/Episode1/lastArea) but not what lies above (she can't read
    // private/users). Log entries may be pushed but not overwritten or read back by the player.
    struct Case {
        Access access;
        const char* path;
        const AuthContext* who;
        bool allowed;
    } cases[] = {
        {Access::Read, "GameData", &alice, true},
        {Access::Read, "GameData/Config_Common", &alice, true},
        {Access::Read, "GameData", nullptr, false},
        {Access::Write, "GameData", &alice, false},
        {Access::Write, "GameData", &op, true},
        {Access::Read, "ActiveState", &bob, true},
        {Access::Write, "ActiveState/isService", &bob, false},
        {Access::Read, "AddressBaseUrl/Android/1", &alice, true},
        {Access::Read, "AddressBaseUrl/Android/1", nullptr, true},  // the start-up reads it before sign-in
        {Access::Write, "AddressBaseUrl/Android/1", &alice, false},
        {Access::Read, "private/users/alice", &alice, true},
        {Access::Write, "private/users/alice/Episode1/lastArea", &alice, true},
        {Access::Read, "private/users/bob", &alice, false},
        {Access::Write, "private/users/bob", &alice, false},
        {Access::Read, "private/users", &alice, false},
        {Access::Read, "private/users/bob", &op, true},
        {Access::Write, "public/users/alice/connected", &alice, true},
        {Access::Write, "public/users/bob/connected", &alice, false},
        {Access::Read, "public/users/alice", &alice, false},
        {Access::Read, "public/users", &op, true},
        {Access::Push, "log/users/alice/2025/1/2/3/4/id", &alice, true},
        {Access::Write, "log/users/alice/2025/1/2/3/4/id", &alice, false},
        {Access::Push, "log/users/bob/2025/1/2/3/4/id", &alice, false},
        {Access::Read, "log/users/alice", &alice, false},
        {Access::Read, "config", &alice, false},
        {Access::Read, "reports/bugs", &alice, false},
        {Access::Write, "anything/else", &op, true},
        {Access::Read, "", &alice, false},
    };
    // EXPECT lets the loop go on after a mismatch, so one run lists every wrong row with its path
    // and account.
    for (const auto& c : cases) {
        EXPECT_EQ(GameRules().Allows(c.access, c.path, c.who), c.allowed)
            << c.path << " as " << (c.who ? c.who->uid : "nobody") << " access " << static_cast<int>(c.access);
    }
}

TEST(AccessRulesTest, ConditionsCombineAndFaultyRulesAreRefused) {
    // The path binds the variables: "rooms/r1/members/a" gives $room = r1 and $uid = a. Account b
    // is then refused, as b is not a and r1 is not lobby, while in "rooms/lobby/members/a" the
    // second half of the || lets b in.
    AccessRules rules(nlohmann::json::parse(R"json({"rules": {
        "rooms": {"$room": {"members": {"$uid": {
            ".read": "auth != null && (auth.uid == $uid || $room == 'lobby')",
            ".write": "!auth.anonymous && auth.uid == $uid" }}}}}})json"));
    // anon and named share the uid "a", so only the anonymous flag can explain why one may write
    // and the other may not.
    const AuthContext anon{"a", "s", false, true}, named{"a", "s", false, false}, other{"b", "s", false, false};
    EXPECT_TRUE(rules.Allows(Access::Read, "rooms/r1/members/a", &anon));
    EXPECT_FALSE(rules.Allows(Access::Read, "rooms/r1/members/a", &other));
    EXPECT_TRUE(rules.Allows(Access::Read, "rooms/lobby/members/a", &other));
    EXPECT_FALSE(rules.Allows(Access::Read, "rooms/lobby/members/a", nullptr));
    EXPECT_FALSE(rules.Allows(Access::Write, "rooms/r1/members/a", &anon));
    // The rule sits on members/$uid, yet the write goes one level deeper to x: it is inherited.
    EXPECT_TRUE(rules.Allows(Access::Write, "rooms/r1/members/a/x", &named));

    const char* faulty[] = {
        R"({"rules": {"a": {".read": "auth.uid == $uid"}}})",    // unbound variable
        R"({"rules": {"a": {".read": "auth.uid == "}}})",       // incomplete
        R"({"rules": {"a": {".read": "auth.password"}}})",      // unknown field
        R"({"rules": {"a": {".read": 1}}})",                    // not a condition
        R"({"rules": {"$a": {}, "$b": {}}})",                   // two variables on one level
        R"({"nothing": {}})",
    };
    for (const char* text : faulty) {
        // Each text is valid JSON, and a parse error would be another exception type, so
        // invalid_argument can only come from the rules' constructor. Faults thus surface on
        // loading, not at the first request.
        EXPECT_THROW(AccessRules(nlohmann::json::parse(text)), std::invalid_argument) << text;
    }
}

} // namespace
