/*
 * Builds the raw bytes of HTTP requests by drawing each choice from one seeded generator. Next
 * takes either a well-formed database request from Sound or one put together from independently
 * drawn parts; both are serialised by Encode and may then be damaged by Bend. The helpers share
 * m_random, so adding, removing or reordering a draw changes the requests that follow for the same
 * seed. They also share m_jsonBudget, which has to be set before Json is entered from outside.
 */
#include "tests/backend/fuzz/RequestMaker.h"

#include "backend/server/UrlCoding.h"

namespace backend::test {
namespace {

// Byte sequences that UTF-8 checks, parsers and path checks have to get right.
const std::vector<std::string> kOddText = {
    "\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\xC3\xA9", "\xF0\x9F\x8E\xB5",
    std::string(1, '\0'), "\x01", "\x7F", ".", "..", "#", "$", "[", "]", "/", "\\", "%", "%2", "%G0", "\"", "'", "\r\n", " ", "+", "&", "=", "?",
};

} // namespace

RequestMaker::RequestMaker(std::uint64_t seed, FuzzAccounts accounts) : m_random(seed), m_accounts(std::move(accounts)) {}

// The draw lies in [0, 1), so Chance(0) never holds and Chance(1) does. It uses up random numbers
// whatever the outcome.
bool RequestMaker::Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_random) < p; }

// The distribution includes both bounds, hence n - 1: Below(6) gives 0 to 5. n must be at least 1,
// because 0 - 1 wraps to the largest size_t; Pick therefore needs a non-empty list.
std::size_t RequestMaker::Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }

RequestMaker::Request RequestMaker::Next() {
    // Half are sound requests that reach the handlers, bent a little; half are odd from the start.
    if (Chance(0.5)) {
        auto [method, target, body] = Sound();
        std::vector<std::pair<std::string, std::string>> headers = {{"Host", "127.0.0.1"}};
        if (method == "GET" && Chance(0.15)) headers.emplace_back("Accept", "text/event-stream");
        std::string bytes = Encode(method, target, headers, body);
        // Half of the requests take this branch and 70% of those skip Bend, so about 35% of the
        // total are sound requests sent as Encode wrote them.
        if (Chance(0.3)) bytes = Bend(std::move(bytes));
        // Sound does not pick HEAD, so the flag is false here.
        return {bytes, false};
    }
    std::string method = Method();
    std::string target = Target();
    std::vector<std::pair<std::string, std::string>> headers = {{"Host", "127.0.0.1"}};
    if (Chance(0.15)) headers.emplace_back("Accept", "text/event-stream");
    // One time in five the token stands without its "Bearer " scheme, which gives a malformed
    // Authorization value even when the token itself is good.
    if (Chance(0.2)) headers.emplace_back("Authorization", Chance(0.8) ? "Bearer " + Token() : Token());
    if (Chance(0.3)) {
        headers.emplace_back("Content-Type", Pick<std::string>({"application/json", "application/x-www-form-urlencoded",
                                                                 "text/plain", "application/json; charset=utf-8", "\xFF"}));
    }
    if (Chance(0.2)) headers.emplace_back("Range", RangeValue());
    if (Chance(0.03)) headers.emplace_back("If-Range", "\"x\"");
    if (Chance(0.05)) headers.emplace_back("Expect", "100-continue");
    if (Chance(0.1)) headers.emplace_back("Connection", Pick<std::string>({"close", "keep-alive", "upgrade"}));
    if (Chance(0.02)) headers.emplace_back("X-Long", std::string(Chance(0.5) ? 70000 : 8000, 'h'));
    if (Chance(0.03)) headers.emplace_back("X-Odd", Pick(kOddText));
    // Body looks at the target's prefix to choose a fitting shape, so the target has to be drawn
    // first. GET and HEAD carry a body in 5% of cases; the comparison is case-sensitive, so "get"
    // is given one like the other methods.
    std::string body = method == "GET" || method == "HEAD" ? (Chance(0.05) ? Body(target) : "") : Body(target);
    std::string bytes = Encode(method, target, headers, body);
    // Appends a second request directly behind the first, as a pipelining client would. Its body
    // is shaped for the first request's target, and the returned head flag still describes the
    // first request only.
    if (Chance(0.1)) bytes += Encode(Method(), Target(), {{"Host", "x"}}, Chance(0.5) ? Body(target) : "");
    if (Chance(0.3)) bytes = Bend(std::move(bytes));
    // The flag comes from the method as drawn, before Bend may have altered the bytes.
    return {bytes, method == "HEAD"};
}

std::tuple<std::string, std::string, std::string> RequestMaker::Sound() {
    bool asOperator = Chance(0.2);
    std::string token = asOperator ? m_accounts.operatorToken : m_accounts.playerToken;
    std::string path = Pick<std::string>({"private/users/" + m_accounts.playerUid, "public/users/" + m_accounts.playerUid,
                                          "log/users/" + m_accounts.playerUid + "/2025/1/2/3/4"});
    // The operator's list includes the path already chosen, so an operator also visits the
    // player's data. The empty entry stands for the root: with no child added below, the target
    // becomes "/db/.json?auth=...".
    if (asOperator) path = Pick<std::string>({path, "GameData", "ActiveState", "config", "reports/bugs", ""});
    if (Chance(0.6)) path += "/" + Pick<std::string>({"hasCoins", "Episode1", "a", "b/c", "0", "list"});
    std::string method = Pick<std::string>({"GET", "GET", "PUT", "PUT", "PATCH", "POST", "DELETE"});
    std::string query = "auth=" + token;
    if (method == "GET" && Chance(0.25)) {
        // These values are already percent-encoded, since the query is used as it stands:
        // %22%24key%22 is "$key" with its quotes.
        query += Pick<std::string>({"&shallow=true", "&orderBy=%22%24key%22&limitToFirst=2", "&orderBy=%22%24value%22&startAt=1",
                                    "&orderBy=%22a%22&equalTo=%22x%22&limitToLast=3"});
    }
    std::string body = method == "GET" || method == "DELETE" ? "" : SoundJson(0);
    // Wraps a body that is not an object, so a PATCH always sends one: 12 becomes {"a": 12}, while
    // {".sv": "timestamp"} is kept. front() needs a non-empty body, and SoundJson returns at least
    // one character in every case.
    if (method == "PATCH" && body.front() != '{') body = "{\"a\": " + body + "}";
    if (method == "PUT" && Chance(0.1)) query += "&ondisconnect=" + std::string(20, 'c');
    return {method, "/db/" + path + ".json?" + query, body};
}

std::string RequestMaker::SoundJson(int depth) {
    // Below depth 3 only the three leaf cases remain, which ends the recursion: containers open at
    // depths 0 to 3 and the deepest values sit at depth 4.
    switch (depth > 3 ? Below(3) : Below(6)) {
    // Gives -1000000 to 999999. The cast comes before the subtraction because size_t would wrap
    // for draws under 1000000.
    case 0: return std::to_string(static_cast<long long>(Below(2000000)) - 1000000);
    case 1: return Pick<std::string>({"\"tilda\"", "true", "false", "null", "1.25", "\"\xC3\xA9t\xC3\xA9\"", "\"\""});
    case 2: return R"({".sv": "timestamp"})";
    case 3: {
        std::string array = "[";
        for (std::size_t i = 0, n = Below(4); i < n; ++i) array += (i ? "," : "") + SoundJson(depth + 1);
        return array + "]";
    }
    default: {
        std::string object = "{";
        // Objects get one to four members, while arrays above may be empty. Keys are drawn
        // independently, so the same key can appear twice in one object.
        for (std::size_t i = 0, n = 1 + Below(4); i < n; ++i) {
            object += (i ? ",\"" : "\"") + Pick<std::string>({"a", "b", "hasCoins", "Episode1", "k" + std::to_string(i), "7"}) +
                      "\":" + SoundJson(depth + 1);
        }
        return object + "}";
    }
    }
}

std::string RequestMaker::Method() {
    if (Chance(0.05)) return Pick<std::string>({"OPTIONS", "PROPFIND", "TRACE", "CONNECT", "get", "X", "PU T", "GETGETGETGET"});
    // Repeated entries act as weights: GET is drawn three times in nine, PUT twice, the others
    // once.
    return Pick<std::string>({"GET", "GET", "GET", "PUT", "PUT", "PATCH", "POST", "DELETE", "HEAD"});
}

std::string RequestMaker::Token() {
    switch (Below(8)) {
    case 0: return m_accounts.operatorToken;
    case 1:
    case 2: return m_accounts.playerToken;
    case 3: return m_accounts.otherToken;
    // The + 1 lets the cut fall anywhere from the empty string to the whole token, and keeps
    // Below's argument above zero if the token is empty.
    case 4: return m_accounts.playerToken.substr(0, Below(m_accounts.playerToken.size() + 1));
    // The odd text is added unescaped, so "\r\n" breaks the header line and "&" or "#" changes the
    // query, depending on where the token is used.
    case 5: return m_accounts.playerToken + Pick(kOddText);
    case 6: return "";
    default: return "eyJhbGciOiJIUzI1NiJ9.e30." + std::string(Below(50), 'A');
    }
}

std::string RequestMaker::Segment() {
    switch (Below(10)) {
    case 0: return UrlCoding::Encode(Pick(kOddText));
    // Unlike the case above, the text goes in unencoded, so "/" or "?" alters the structure of the
    // target and "%G0" arrives as a broken escape.
    case 1: return Pick(kOddText);
    case 2: return std::string(Chance(0.5) ? 769 : 300, 'k');
    // Each 0xC3 opens a two-byte UTF-8 sequence. The first 39 are followed by another 0xC3 and so
    // are invalid; only the fortieth pairs with 0xA9 to form a valid character.
    case 3: return UrlCoding::Encode("x" + std::string(40, '\xC3') + "\xA9.");
    case 4: return std::to_string(Below(1000));
    case 5: return "";
    default: return Pick<std::string>({"a", "b", "hasCoins", "Episode1", "0", "1", "connected", "-NaBcDeFgHiJkLmNoPqR"});
    }
}

std::string RequestMaker::DatabasePath() {
    std::string path = Pick<std::string>({"", "private/users/" + m_accounts.playerUid, "private/users/" + m_accounts.otherUid,
                                          "public/users/" + m_accounts.playerUid + "/connected",
                                          "log/users/" + m_accounts.playerUid + "/2025/1/2/3/4", "GameData", "ActiveState",
                                          "config", "reports/bugs", "private/users", "a/b/c"});
    int extra = Chance(0.05) ? 40 : static_cast<int>(Below(3));
    // No slash is put in front while the path is empty. Segment may return "", so "config"
    // followed by "" and "a" becomes "config//a".
    for (int i = 0; i < extra; ++i) path += (path.empty() ? "" : "/") + Segment();
    return path;
}

std::string RequestMaker::QueryValue() {
    switch (Below(6)) {
    case 0: return UrlCoding::Encode("\"" + Pick<std::string>({"$key", "$value", "hasCoins", "a.b", "connected", "\xFF", ""}) + "\"");
    case 1: return UrlCoding::Encode(JsonNumber());
    case 2:
        // Json reads the budget left by whoever ran last, so it is set here; 20 keeps the value
        // small enough for a query string.
        m_jsonBudget = 20;
        return UrlCoding::Encode(Json(2));
    // Sent without encoding, so the broken escape "%" and the non-UTF-8 "%FF" reach the server's
    // decoder. The long number is beyond 64 bits.
    case 3: return Pick<std::string>({"true", "false", "0", "-1", "99999999999999999999", "%FF", "%", ""});
    case 4: return UrlCoding::Encode(Pick(kOddText));
    default: return std::to_string(Below(5));
    }
}

std::string RequestMaker::Query() {
    std::string query;
    int parameters = static_cast<int>(Below(4));
    // Names are drawn with replacement, so a query may hold the same parameter twice, for example
    // two different auth values.
    for (int i = 0; i < parameters; ++i) {
        std::string name = Pick<std::string>({"auth", "auth", "shallow", "orderBy", "equalTo", "startAt", "endAt",
                                              "limitToFirst", "limitToLast", "ondisconnect", "x", "%FF"});
        std::string value = name == "auth" ? Token() : name == "ondisconnect" ? std::string(Below(25), 'c') : QueryValue();
        query += (query.empty() ? "" : "&") + name + "=" + value;
    }
    return query;
}

std::string RequestMaker::Target() {
    std::string path;
    // Seven of the twelve draws fall to the default, so database paths dominate. Body recognises
    // the prefixes "/bot", "/auth/" and "/dev/"; a change to one here must be made there too.
    switch (Below(12)) {
    case 0: path = "/assets/" + Pick<std::string>({"small.json", "medium.bin", "nested/deep.txt", "../db.sqlite", "%2e%2e/x",
                                                    "missing", "", ".hidden", "nested", "%FF"}); break;
    // Besides plain paths this has the asterisk form "*" and the absolute form with scheme and
    // host, both of which HTTP allows as request targets.
    case 1: path = Pick<std::string>({"/utc", "/config", "/connection", "/", "*", "http://127.0.0.1/utc", "/nothing"}); break;
    case 2: path = "/auth/" + Pick<std::string>({"anonymous", "credential", "link", "refresh", "signout", "account", "x", "%FF"}); break;
    case 3: path = "/dev/providers/" + Pick<std::string>({"playgames", "facebook", "apple", "%FF", "x"}) + "/token"; break;
    case 4: path = "/bot" + (Chance(0.7) ? m_accounts.botToken : Segment()) + "/sendMessage"; break;
    default: path = "/db/" + DatabasePath() + (Chance(0.92) ? ".json" : ""); break;
    }
    std::string query = Chance(0.75) ? Query() : "";
    return query.empty() ? path : path + "?" + query;
}

std::string RequestMaker::JsonNumber() {
    // Pairs sit on both sides of the signed and unsigned 64-bit limits, such as
    // 9223372036854775807 and ...808. 1e999 overflows a double and 1e-400 underflows to zero;
    // "01", "1.", "-" and "1e" are not valid JSON numbers.
    return Pick<std::string>({"0", "-0", "1", "-1", "1.5", "1e999", "-1e999", "1e-400", "9223372036854775807",
                              "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
                              "18446744073709551615", "18446744073709551616", "123456789012345678901234567890",
                              "0.1e+1", "01", "1.", "-", "1e", std::to_string(Below(100000))});
}

std::string RequestMaker::JsonString() {
    std::string text;
    int parts = static_cast<int>(Below(4));
    for (int i = 0; i < parts; ++i) {
        switch (Below(6)) {
        case 0: text += Pick(kOddText); break;
        // Holds a lone high surrogate, a lone low one and a proper pair, then escapes that JSON
        // does or does not know. A single backslash in last place escapes the closing quote and
        // leaves the string open.
        case 1: text += Pick<std::string>({"\\ud800", "\\udc00", "\\ud83c\\udfb5", "\\u0000", "\\n", "\\", "\\x"}); break;
        case 2: text += std::string(Chance(0.2) ? 3000 : 20, 's'); break;
        default: text += Pick<std::string>({"tilda", "EP01000", "timestamp", "HTTP", "\xC3\xA9t\xC3\xA9"}); break;
        }
    }
    // The text is not escaped, so a quote or control byte from kOddText can end the string early
    // or make it invalid.
    return "\"" + text + "\"";
}

std::string RequestMaker::Json(int depth) {
    // Containers draw on the budget, so bodies stay small however the dice fall.
    std::size_t kind = depth > 36 || m_jsonBudget == 0 ? Below(4) : Below(8);
    // Kinds 5 and up are containers and are drawn only while the budget is above zero, so this
    // cannot wrap. One unit per container limits their number to the budget the outermost call
    // began with.
    if (kind >= 5) --m_jsonBudget;
    switch (kind) {
    case 0: return Pick<std::string>({"null", "true", "false"});
    case 1: return JsonNumber();
    case 2:
    case 3: return JsonString();
    case 4: return R"({".sv": )" + Pick<std::string>({"\"timestamp\"", "\"increment\"", "1", "null"}) + "}";
    case 5: {
        std::string array = "[";
        // With a fresh budget of 700 this array has taken one unit, so 600 items fit under the
        // remaining 699; with 20 the same draw is cut to 19.
        std::size_t items = std::min<std::size_t>(Chance(0.05) ? 600 : Below(4), m_jsonBudget);
        for (std::size_t i = 0; i < items; ++i) array += (i ? "," : "") + Json(depth + 1);
        return array + "]";
    }
    default: {
        std::string object = "{";
        std::size_t members = std::min<std::size_t>(Chance(0.05) ? 300 : Below(4), m_jsonBudget);
        for (std::size_t i = 0; i < members; ++i) {
            std::string key = Chance(0.7) ? "\"" + Pick<std::string>({"a", "b", "hasCoins", "Episode1/lastArea", "0", "7"}) + "\""
                                          : JsonString();
            object += (i ? "," : "") + key + ":" + Json(depth + 1);
        }
        return object + "}";
    }
    }
}

std::string RequestMaker::Body(const std::string& target) {
    m_jsonBudget = 700;
    // rfind with position 0 can only match at the start, so this tests for a prefix without
    // searching the whole target.
    if (target.rfind("/bot", 0) == 0 && Chance(0.7)) {
        return "chat_id=" + (Chance(0.8) ? m_accounts.chatId : QueryValue()) + "&text=" + UrlCoding::Encode(JsonString()) +
               (Chance(0.3) ? "%FF%FE" : "");
    }
    if (target.rfind("/auth/", 0) == 0 && Chance(0.6)) {
        return Pick<std::string>({R"({"provider": "apple", "idToken": "x"})", R"({"provider": "password", "email": "a", "password": 1})",
                                  R"({"provider": "\u00ff"})", R"({"refreshToken": ")" + m_accounts.refreshToken + "\"}",
                                  R"({"refreshToken": 5})", R"({"provider": ["x"]})", "[]"});
    }
    if (target.rfind("/dev/", 0) == 0 && Chance(0.6)) return "{\"account\": " + JsonString() + "}";
    // Opens up to 70000 arrays and closes none, to test how a parser copes with deep nesting.
    if (Chance(0.05)) return std::string(Chance(0.5) ? 70000 : 1000, '[');
    return Json(0);
}

std::string RequestMaker::RangeValue() {
    if (Chance(0.3)) {
        return Pick<std::string>({"bytes=0-3", "bytes= 0-5", "bytes=1-1-1", "bytes=-0", "bytes=5-2", "bytes=0-1,2-3",
                                  "bytes=99999999999999999999999-", "bytes=-99999999999999999999", "bytes=,", "Bytes=0-0",
                                  "lines=1-2", "bytes=\xFF", "bytes"});
    }
    std::string value = "bytes=";
    int specs = 1 + static_cast<int>(Below(3));
    for (int i = 0; i < specs; ++i) {
        if (i) value += Pick<std::string>({",", ", ", " ,", ",,"});
        // Each end is left out independently, giving "5-", "-5", "5-9" or a bare "-". The ends are
        // not ordered, so the first may exceed the last.
        value += (Chance(0.8) ? std::to_string(Below(300000)) : "") + "-" + (Chance(0.6) ? std::to_string(Below(300000)) : "");
    }
    return value;
}

std::string RequestMaker::Encode(const std::string& method, const std::string& target,
                                 const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body) {
    std::string bytes = method + " " + target + " " + (Chance(0.97) ? "HTTP/1.1" : Pick<std::string>({"HTTP/1.0", "HTTP/2", "HTTP/1.1x"})) + "\r\n";
    for (const auto& [name, value] : headers) bytes += name + ": " + value + "\r\n";
    // An empty body is never chunked: its size line would be "0", which is already the chunk that
    // ends the body.
    bool chunked = !body.empty() && Chance(0.08);
    if (chunked) {
        bytes += "Transfer-Encoding: chunked\r\n\r\n";
        char size[20];
        // Chunk sizes are hexadecimal, so a 26-byte body is announced as "1a" and sent as a single
        // chunk. Sixteen digits and the terminator fit the buffer for a 64-bit size.
        std::snprintf(size, sizeof size, "%zx", body.size());
        return bytes + size + "\r\n" + body + "\r\n0\r\n\r\n";
    }
    if (!body.empty() || Chance(0.1)) {
        std::size_t length = body.size();
        // Gives 0 to size + 1. Too small a length leaves body bytes to be read as the next
        // request, one too large makes the server expect another byte, and the draw can still hit
        // the true size.
        if (Chance(0.05)) length = Below(body.size() + 2);  // wrong on purpose
        bytes += "Content-Length: " + (Chance(0.02) ? std::string("-1") : std::to_string(length)) + "\r\n";
    }
    return bytes + "\r\n" + body;
}

std::string RequestMaker::Bend(std::string bytes) {
    int edits = 1 + static_cast<int>(Below(4));
    // An edit may empty the string, and Below(0) has no valid range, so the loop stops there. The
    // position is drawn anew each time because edits change the length.
    for (int i = 0; i < edits && !bytes.empty(); ++i) {
        std::size_t at = Below(bytes.size());
        switch (Below(7)) {
        case 0: bytes[at] = static_cast<char>(Below(256)); break;
        case 1: bytes[at] = static_cast<char>(bytes[at] ^ (1 << Below(8))); break;
        case 2: bytes.insert(at, Pick(kOddText)); break;
        case 3: bytes.erase(at, Below(16) + 1); break;
        // Doubles a run of up to 32 bytes in place, which can repeat a header, a digit or a line
        // end; substr stops at the end of the string.
        case 4: bytes.insert(at, bytes.substr(at, Below(32) + 1)); break;
        // Cuts the request off at this point. Position 0 leaves nothing, so Next can return a
        // request without bytes.
        case 5: bytes.resize(at); break;
        default: bytes.insert(at, std::string(1, static_cast<char>(Below(256)))); break;
        }
    }
    return bytes;
}

} // namespace backend::test
