/*
 * Checks the text rules behind navigation without loading a page: how a link's address resolves,
 * how a message link is taken apart, and how the history moves. Each test works on plain strings
 * and shares no state with the others.
 */
#include "engine/web/WebAddress.h"
#include "engine/web/WebHistory.h"
#include "engine/web/WebMessage.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(WebAddress, LinksResolveAgainstThePage) {
    const std::string base = "http://127.0.0.1:8080/news/2024/index.html?x=1";
    // "../archive.html" climbs out of 2024, "?page=2" keeps the file and replaces the query, and
    // "//cdn.example.com" takes over nothing but the scheme.
    const std::pair<const char*, const char*> cases[] = {
        {"page2.html", "http://127.0.0.1:8080/news/2024/page2.html"},
        {"../archive.html", "http://127.0.0.1:8080/news/archive.html"},
        {"/rules.html", "http://127.0.0.1:8080/rules.html"},
        {"?page=2", "http://127.0.0.1:8080/news/2024/index.html?page=2"},
        {"//cdn.example.com/a.html", "http://cdn.example.com/a.html"},
        {"https://example.com/shop", "https://example.com/shop"},
    };
    for (const auto& [href, expected] : cases) EXPECT_EQ(WebAddress::Resolve(base, href), expected) << href;
    EXPECT_EQ(WebAddress::Scheme("HTTPS://x"), "https");
    EXPECT_EQ(WebAddress::Scheme("page.html"), "");
    // A colon after a slash belongs to the path, so there is no scheme.
    EXPECT_EQ(WebAddress::Scheme("/a:b"), "");
}

TEST(WebMessage, LinksOfTheMessageSchemeCarryAPathAndArguments) {
    auto close = WebMessage::Parse("lumivale://close", "lumivale");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->path, "close");
    EXPECT_TRUE(close->args.empty());

    auto reward = WebMessage::Parse("LUMIVALE://reward/open/?id=7&from=news%20page&note=a+b&flag#frag", "lumivale");
    ASSERT_TRUE(reward);
    // The scheme matches in any case, and the slash before the query is dropped from the path.
    // Both "%20" and "+" become spaces, "flag" without a value gives an empty string, and the
    // fragment is left out.
    EXPECT_EQ(reward->path, "reward/open");
    EXPECT_EQ(reward->args, (std::map<std::string, std::string>{{"id", "7"}, {"from", "news page"}, {"note", "a b"}, {"flag", ""}}));
    EXPECT_EQ(reward->rawMessage, "LUMIVALE://reward/open/?id=7&from=news%20page&note=a+b&flag#frag");

    EXPECT_EQ(WebMessage::Parse("lumivale:close", "lumivale")->path, "close");
    EXPECT_FALSE(WebMessage::Parse("https://lumivale/close", "lumivale"));
    // The scheme must match as a whole, not just as a prefix.
    EXPECT_FALSE(WebMessage::Parse("lumivalex://close", "lumivale"));
}

TEST(WebHistory, BackAndForwardMoveAndANewVisitDropsWhatLayAhead) {
    WebHistory history;
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_EQ(history.Back(), "");
    history.Visit("a");
    history.Visit("b");
    history.Visit("b");  // the same page again is no new entry
    history.Visit("c");
    EXPECT_EQ(history.Size(), 3u);
    EXPECT_EQ(history.Back(), "b");
    EXPECT_EQ(history.Back(), "a");
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_EQ(history.Forward(), "b");
    // The current entry is b in a, b, c. The visit replaces c, giving a, b, d, so the size stays
    // 3.
    history.Visit("d");
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_EQ(history.Size(), 3u);
    EXPECT_EQ(history.Back(), "b");
    EXPECT_EQ(history.Current(), "b");
}
