/*
 * Feeds HTML text to the reader and compares the title and the flat list of blocks that come back,
 * each with a kind, a level, a text and a link address. One test covers a well-formed page, one
 * covers broken or missing markup, and the last covers the limit on length. The tests need no
 * engine and no server, as reading is a plain function of the input.
 */
#include "engine/web/HtmlToText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using Kind = WebBlock::Kind;

namespace {

std::vector<WebBlock> Blocks(const std::string& html) { return HtmlToText::Read(html).blocks; }

} // namespace

TEST(HtmlToText, APageBecomesTitleHeadingsParagraphsListsAndLinks) {
    // The raw string needs the delimiter "html", because the script link contains a bracket
    // followed by a quote, which would end a plain raw string.
    const char* html = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title> Notice &amp; News </title>
<style>body { color: red; }</style><script>document.write("<p>not text</p>");</script></head>
<body>
  <!-- a comment <p>hidden</p> -->
  <h1>Spring   festival</h1>
  <p>Join Tilda
     in the <b>valley</b> &mdash; gifts &#x1F381; for&nbsp;all.<br>See you there!</p>
  <p>Read the <a href="/rules.html">rules</a> and the <a href='faq.html'>FAQ</a>.</p>
  <ul>
    <li>Free energy</li>
    <li><a href="https://example.com/shop">Shop</a></li>
    <li>Nested<ol start="3"><li>three</li><li>four</li></ol></li>
  </ul>
  <p><a href="#top">Back to top</a> <a href="javascript:void(0)">Script</a></p>
  <pre>
  line one
    line two
</pre>
  <a href="lumivale://close"><img src="x.png" alt="Close the page"></a>
</body></html>)html";
    WebPage page = HtmlToText::Read(html);
    EXPECT_EQ(page.title, "Notice & News");
    // Links inside a paragraph keep their words in its text and follow it as blocks of their own.
    // The "#top" and "javascript:" links leave only their text. The nested list has level 2 and
    // counts from its start value, 3 then 4. Preformatted text keeps its indents but loses the
    // line break at either end, and an image in a link gives its alt text as the label.
    const std::vector<WebBlock> expected{
        {Kind::Heading, 1, "Spring festival", ""},
        {Kind::Paragraph, 0, "Join Tilda in the valley — gifts 🎁 for all.\nSee you there!", ""},
        {Kind::Paragraph, 0, "Read the rules and the FAQ.", ""},
        {Kind::Link, 0, "rules", "/rules.html"},
        {Kind::Link, 0, "FAQ", "faq.html"},
        {Kind::ListItem, 1, "• Free energy", ""},
        {Kind::Link, 0, "Shop", "https://example.com/shop"},
        {Kind::ListItem, 1, "• Nested", ""},
        {Kind::ListItem, 2, "3. three", ""},
        {Kind::ListItem, 2, "4. four", ""},
        {Kind::Paragraph, 0, "Back to top Script", ""},
        {Kind::Preformatted, 0, "  line one\n    line two", ""},
        {Kind::Link, 0, "Close the page", "lumivale://close"},
    };
    EXPECT_EQ(page.blocks, expected);
}

TEST(HtmlToText, MalformedAndPlainTextStillRead) {
    struct Case {
        const char* input;
        std::vector<WebBlock> blocks;
    };
    // The unknown reference stays as written, while the null character becomes U+FFFD, given here
    // as its three UTF-8 bytes. In the quoted address "&amp;" is decoded and the ">" does not end
    // the tag.
    const Case cases[] = {
        // Unclosed tags, a stray "<", a ">" inside a quoted attribute, unknown references.
        {"<p>a < b &unknown; &#0; <p>second <a href=\"x?a=1&amp;b=>2\">go</a>",
         {{Kind::Paragraph, 0, "a < b &unknown; \xEF\xBF\xBD", ""}, {Kind::Paragraph, 0, "second go", ""}, {Kind::Link, 0, "go", "x?a=1&b=>2"}}},
        // A link without text shows its address; a tag that never ends ends the text.
        {"<div><a href=\"/empty\"></a></div><p>cut <b", {{Kind::Link, 0, "/empty", "/empty"}, {Kind::Paragraph, 0, "cut", ""}}},
        // A self-closed element that would hide its content hides nothing after it.
        {"<svg/><p>after</p><script src=\"x.js\"/><p>more</p>", {{Kind::Paragraph, 0, "after", ""}, {Kind::Paragraph, 0, "more", ""}}},
        // No markup at all: paragraphs between blank lines, lines kept.
        {"Terms of use\n\nFirst rule.\nSecond rule.\n", {{Kind::Paragraph, 0, "Terms of use", ""}, {Kind::Paragraph, 0, "First rule.\nSecond rule.", ""}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Blocks(c.input), c.blocks) << c.input;

    // The first heading stands in for a missing title.
    EXPECT_EQ(HtmlToText::Read("<h2>Event</h2><p>x</p>").title, "Event");
}

TEST(HtmlToText, AnEndlessPageIsCut) {
    std::string html;
    for (int i = 0; i < 5000; ++i) html += "<p>line " + std::to_string(i) + "</p>";
    WebPage page = HtmlToText::Read(html);
    // The bound of 401 leaves room for 400 blocks of the page and the closing notice, which must
    // be the last block.
    ASSERT_LE(page.blocks.size(), 401u);
    EXPECT_EQ(page.blocks.back().text, "The rest of this page is too long to show here.");
}
