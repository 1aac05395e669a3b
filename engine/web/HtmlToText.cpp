/*
 * Reads HTML in one forward pass, without building a tree, into the flat list of blocks that a
 * WebPage holds. Text without any '<' takes a simpler path that splits it into paragraphs.
 * Otherwise a Reader walks the input: text runs gather in one buffer, while tags choose the kind,
 * level and marker that buffer will get. A tag that bounds a block flushes the buffer through
 * Break, so the state for the next block has to be set after that flush. Links are noted as
 * offsets into the buffer and come out when it is flushed.
 */
#include "engine/web/HtmlToText.h"

#include "engine/render/Utf8.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace engine {

namespace {

// A page holds at most this many blocks: more would only make an endless, slow panel.
constexpr std::size_t kMaxBlocks = 400;

// Only these ASCII characters count, whatever the locale, so no byte of a multi-byte UTF-8
// character is taken for a space.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast matters: tolower is undefined for a negative char, which the bytes of UTF-8 text
    // can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(std::string_view text) {
    std::size_t start = 0, end = text.size();
    while (start < end && IsSpace(text[start])) ++start;
    while (end > start && IsSpace(text[end - 1])) --end;
    return std::string(text.substr(start, end - start));
}

// Case-insensitive search for `needle` (lower case) from `from`.
std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    // Adding to i, rather than subtracting from the haystack's size, keeps the unsigned bound from
    // wrapping when the needle is the longer one.
    for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && std::tolower(static_cast<unsigned char>(haystack[i + k])) == needle[k]) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

// Tags that end the block being read, at both their start and their end, without choosing a kind
// for the next one. Headings, lists, items and pre are absent because StartTag and EndTag treat
// them separately.
const std::set<std::string> kBlockTags{"p",       "div",    "section", "article", "header",  "footer", "nav",   "main",
                                       "aside",   "blockquote", "figure", "figcaption", "form", "table", "tr",   "dl",
                                       "dt",      "dd",     "address", "details", "summary", "fieldset", "legend", "caption",
                                       "center",  "body",   "html",    "hr",      "tbody",   "thead",  "tfoot", "noscript"};
// Elements whose content is not text to read.
const std::set<std::string> kSkippedTags{"script", "style", "template", "svg", "object", "iframe"};

struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;  // <br/>
    // Keys are in lower case and values have their character references decoded; an attribute
    // without a value maps to an empty string.
    std::map<std::string, std::string> attributes;
};

// Reads a tag starting at html[at] == '<'; returns the index after it, or npos when it never closes.
std::size_t ReadTag(std::string_view html, std::size_t at, Tag& tag) {
    std::size_t i = at + 1;
    if (i < html.size() && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    std::size_t nameStart = i;
    while (i < html.size() && (std::isalnum(static_cast<unsigned char>(html[i])) || html[i] == '-' || html[i] == ':')) ++i;
    tag.name = Lower(html.substr(nameStart, i - nameStart));
    while (i < html.size()) {
        while (i < html.size() && (IsSpace(html[i]) || html[i] == '/')) ++i;
        if (i >= html.size()) break;
        if (html[i] == '>') {
            tag.selfClosing = html[i - 1] == '/';
            return i + 1;
        }
        std::size_t keyStart = i;
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/') ++i;
        std::string key = Lower(html.substr(keyStart, i - keyStart));
        while (i < html.size() && IsSpace(html[i])) ++i;
        std::string value;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && IsSpace(html[i])) ++i;
            // Inside quotes, spaces and '>' belong to the value, so title="a > b" does not end the
            // tag early.
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                char quote = html[i++];
                std::size_t end = html.find(quote, i);
                if (end == std::string_view::npos) return std::string_view::npos;
                value = html.substr(i, end - i);
                i = end + 1;
            } else {
                std::size_t valueStart = i;
                while (i < html.size() && !IsSpace(html[i]) && html[i] != '>') ++i;
                value = html.substr(valueStart, i - valueStart);
            }
        }
        // emplace leaves an existing key alone, so when an attribute is repeated the first one
        // counts.
        if (!key.empty()) tag.attributes.emplace(std::move(key), HtmlToText::DecodeEntities(value));
    }
    return std::string_view::npos;
}

// Holds the state of a single pass. Run moves the page out and resets nothing, so each document
// needs a new Reader.
class Reader {
public:
    WebPage Run(std::string_view html) {
        std::size_t i = 0;
        // Each round handles one text run, comment, declaration or tag and moves i past it, so the
        // loop ends even on malformed input.
        while (i < html.size() && !Full()) {
            if (html[i] != '<') {
                std::size_t end = std::min(html.find('<', i), html.size());
                Text(html.substr(i, end - i));
                i = end;
                continue;
            }
            // Comments come before the '!' case below because they may hold a '>' and end only at
            // "-->".
            if (html.substr(i, 4) == "<!--") {
                std::size_t end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            char next = i + 1 < html.size() ? html[i + 1] : '\0';
            if (next == '!' || next == '?') {
                std::size_t end = html.find('>', i);
                i = end == std::string_view::npos ? html.size() : end + 1;
                continue;
            }
            // A '<' with neither a letter nor '/' after it is text: "1 < 2" arrives in three
            // pieces and comes out whole.
            if (next != '/' && !std::isalpha(static_cast<unsigned char>(next))) {
                Text("<");
                ++i;
                continue;
            }
            Tag tag;
            std::size_t after = ReadTag(html, i, tag);
            // A tag that never closes ends the reading, but the text gathered before it is still
            // flushed below.
            if (after == std::string_view::npos) break;
            i = after;
            if (tag.closing) {
                EndTag(tag.name);
                continue;
            }
            // What looks like a tag in here is plain content: "a<b" in a script must not open a
            // tag. The title is also taken here, since Text drops whatever stands in the head.
            if (!tag.selfClosing && (kSkippedTags.count(tag.name) || tag.name == "title" || tag.name == "textarea")) {
                // Their content runs to the closing tag, whatever it holds.
                std::size_t close = FindNoCase(html, "</" + tag.name, i);
                std::string_view content = html.substr(i, close == std::string_view::npos ? std::string_view::npos : close - i);
                if (tag.name == "title") m_title = Collapse(HtmlToText::DecodeEntities(content));
                else if (tag.name == "textarea") Text(content);
                if (close == std::string_view::npos) break;
                std::size_t end = html.find('>', close);
                i = end == std::string_view::npos ? html.size() : end + 1;
                continue;
            }
            StartTag(tag);
        }
        // The last block may have no end tag, so the end of the input flushes it.
        Break();
        // Goes around Add, which refuses blocks at the limit, so the note becomes one block more
        // than kMaxBlocks.
        if (Full()) m_page.blocks.push_back({WebBlock::Kind::Paragraph, 0, "The rest of this page is too long to show here.", ""});
        m_page.title = !m_title.empty() ? m_title : m_firstHeading;
        // A member is not moved implicitly on return; without std::move the whole page would be
        // copied.
        return std::move(m_page);
    }

private:
    bool Full() const { return m_page.blocks.size() >= kMaxBlocks; }

    static std::string Collapse(std::string_view text) {
        std::string out;
        for (char c : text) {
            if (!IsSpace(c)) out += c;
            else if (!out.empty() && out.back() != ' ') out += ' ';
        }
        return Trim(out);
    }

    void Text(std::string_view raw) {
        if (m_inHead) return;
        // Decoding comes before collapsing, so a space written as "&#32;" is treated like a typed
        // one.
        std::string decoded = HtmlToText::DecodeEntities(raw);
        if (m_preDepth > 0) {
            for (char c : decoded)
                if (c != '\r') m_text += c;
            return;
        }
        // A run of spaces becomes one, and none is added at the start of a block or after a line
        // break. The check looks at the buffer, so it also holds across tags: "a " followed by "
        // b" from inside a bold tag gives "a b".
        for (char c : decoded) {
            if (!IsSpace(c)) m_text += c;
            else if (!m_text.empty() && m_text.back() != ' ' && m_text.back() != '\n') m_text += ' ';
        }
    }

    void StartTag(const Tag& tag) {
        const std::string& name = tag.name;
        if (name == "head") m_inHead = true;
        if (name == "body") m_inHead = false;
        if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
            Begin(WebBlock::Kind::Heading, name[1] - '0', "");
        } else if (name == "li") {
            // The level is the list nesting depth, or 1 for an item outside any list.
            Begin(WebBlock::Kind::ListItem, std::max<int>(1, static_cast<int>(m_lists.size())), Marker());
            ++m_openItems;
        } else if (name == "ul" || name == "ol" || name == "menu") {
            Break();
            int start = 1;
            if (auto it = tag.attributes.find("start"); it != tag.attributes.end()) start = std::atoi(it->second.c_str());
            // Marker counts up before it prints, so start="3" is stored as 2 and the first item
            // reads "3. ".
            m_lists.push_back({name == "ol", start - 1});
        } else if (name == "pre") {
            Begin(WebBlock::Kind::Preformatted, 0, "");
            ++m_preDepth;
        } else if (name == "br") {
            // Outside pre, spaces before the line break are removed, and a break at the start of a
            // block adds nothing.
            if (m_preDepth > 0) m_text += '\n';
            else {
                while (!m_text.empty() && m_text.back() == ' ') m_text.pop_back();
                if (!m_text.empty()) m_text += '\n';
            }
        } else if (name == "td" || name == "th") {
            // Keeps the cells of a row apart: cells "A" and "B" read "A B".
            Text(" ");
        } else if (name == "a") {
            // Links do not nest, so a new one ends a link whose closing tag is missing.
            CloseLink();
            auto it = tag.attributes.find("href");
            // The buffer's size marks where the label starts. The words of a link that cannot be
            // followed simply stay as text.
            if (it != tag.attributes.end() && Followable(it->second)) m_link = PendingLink{Trim(it->second), m_text.size()};
        } else if (name == "img") {
            auto it = tag.attributes.find("alt");
            // An image may be the only label a link has; outside links, alternative text is left
            // out.
            if (m_link && it != tag.attributes.end()) Text(it->second);
        } else if (kBlockTags.count(name)) {
            Break();
        }
    }

    // Reset is called as well as Break because Break leaves the kind alone when nothing was read:
    // after an empty h2, the next text would otherwise become a heading.
    void EndTag(const std::string& name) {
        if (name == "head") m_inHead = false;
        if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
            Break();
            Reset();
        } else if (name == "li") {
            Break();
            // The count has to fall before Reset, which would otherwise carry on the item just
            // closed. The check ignores a stray closing tag.
            if (m_openItems > 0) --m_openItems;
            Reset();
        } else if (name == "ul" || name == "ol" || name == "menu") {
            Break();
            if (!m_lists.empty()) m_lists.pop_back();
            Reset();
        } else if (name == "pre") {
            Break();
            if (m_preDepth > 0) --m_preDepth;
            Reset();
        } else if (name == "a") {
            CloseLink();
        } else if (kBlockTags.count(name)) {
            Break();
        }
    }

    // Links to places in the same page and script links lead nowhere here.
    static bool Followable(const std::string& href) {
        std::string trimmed = Trim(href);
        return !trimmed.empty() && trimmed[0] != '#' && Lower(trimmed).rfind("javascript:", 0) != 0;
    }

    std::string Marker() {
        if (m_lists.empty() || !m_lists.back().ordered) return "• ";
        return std::to_string(++m_lists.back().counter) + ". ";
    }

    void CloseLink() {
        if (!m_link) return;
        // The label is what the buffer gained since the link opened. Capping the start keeps
        // substr from throwing.
        m_links.push_back({Trim(std::string_view(m_text).substr(std::min(m_link->start, m_text.size()))), m_link->href});
        m_link.reset();
    }

    void Begin(WebBlock::Kind kind, int level, std::string marker) {
        // Break goes first: it files the old text under the old kind, and its Reset would wipe the
        // values set below.
        Break();
        m_kind = kind;
        m_level = level;
        m_marker = std::move(marker);
    }

    // After a block ends, what follows is a paragraph, or more of the list item it stands in.
    void Reset() {
        if (m_openItems > 0 && m_preDepth == 0) {
            m_kind = WebBlock::Kind::ListItem;
            // The marker is cleared so that it shows once, while the level stays. An li holding
            // "a" and then a p with "b" gives "• a" and "b", both list items of level 1.
            m_marker.clear();
        } else {
            m_kind = m_preDepth > 0 ? WebBlock::Kind::Preformatted : WebBlock::Kind::Paragraph;
            m_level = 0;
            m_marker.clear();
        }
    }

    // Ends the block being read, if it holds anything.
    void Break() {
        CloseLink();
        std::string text = m_kind == WebBlock::Kind::Preformatted ? TrimLines(m_text) : Trim(m_text);
        // With nothing read, kind and marker must survive: in an li that opens with a p, the p
        // ends an empty block and the bullet still reaches the paragraph's text.
        if (text.empty() && m_links.empty()) return;
        // A paragraph that is just the link "Home" gives one Link block. "See docs now" with
        // "docs" linked gives the paragraph and then a Link "docs". A link without a label shows
        // its address.
        if (m_links.size() == 1 && m_links[0].first == text) {
            Add({WebBlock::Kind::Link, 0, text.empty() ? m_links[0].second : text, m_links[0].second});
        } else {
            if (!text.empty()) {
                if (m_kind == WebBlock::Kind::Heading && m_firstHeading.empty()) m_firstHeading = text;
                Add({m_kind, m_level, m_marker + text, ""});
            }
            for (const auto& [label, href] : m_links) Add({WebBlock::Kind::Link, 0, label.empty() ? href : label, href});
        }
        m_text.clear();
        m_links.clear();
        Reset();
    }

    // Preformatted text keeps its lines and indents, without blank lines around it.
    static std::string TrimLines(const std::string& text) {
        // Only newlines go from the front, since spaces there are the first line's indent: "\n
        // a\n" becomes "  a".
        std::size_t start = text.find_first_not_of("\n");
        if (start == std::string::npos) return {};
        std::size_t end = text.find_last_not_of(" \t\n");
        return text.substr(start, end - start + 1);
    }

    void Add(WebBlock block) {
        if (!Full()) m_page.blocks.push_back(std::move(block));
    }

    struct PendingLink {
        std::string href;
        std::size_t start = 0;
    };
    struct List {
        bool ordered = false;
        int counter = 0;
    };

    WebPage m_page;
    std::string m_title, m_firstHeading;
    WebBlock::Kind m_kind = WebBlock::Kind::Paragraph;
    int m_level = 0;
    std::string m_marker;
    std::string m_text;
    // The link still open; Break and CloseLink move it to m_links, which waits for the block's
    // text to be added.
    std::optional<PendingLink> m_link;
    std::vector<std::pair<std::string, std::string>> m_links;  // label, href
    std::vector<List> m_lists;
    // Items and pre are counted rather than flagged, so closing an inner one does not end the
    // outer one.
    int m_openItems = 0;
    int m_preDepth = 0;
    bool m_inHead = false;
};

// Neighbouring lines stay in one paragraph: "a\nb\n\nc" gives "a\nb" and "c". Character references
// are not decoded here, and the title stays empty.
WebPage ReadPlainText(std::string_view text) {
    WebPage page;
    std::string paragraph;
    auto flush = [&] {
        if (!paragraph.empty()) page.blocks.push_back({WebBlock::Kind::Paragraph, 0, paragraph, ""});
        paragraph.clear();
    };
    std::size_t start = 0;
    // start may equal the size, where substr still gives an empty line; beyond it, substr would
    // throw.
    while (start <= text.size() && page.blocks.size() < kMaxBlocks) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = Trim(text.substr(start, end - start));
        if (line.empty()) flush();
        else paragraph += (paragraph.empty() ? "" : "\n") + line;
        start = end + 1;
    }
    flush();
    return page;
}

const std::map<std::string, char32_t, std::less<>> kNamedReferences{
    {"amp", U'&'},     {"lt", U'<'},      {"gt", U'>'},      {"quot", U'"'},    {"apos", U'\''},   {"nbsp", U' '},
    {"copy", U'©'},    {"reg", U'®'},     {"trade", U'™'},   {"hellip", U'…'},  {"mdash", U'—'},   {"ndash", U'–'},
    {"lsquo", U'‘'},   {"rsquo", U'’'},   {"ldquo", U'“'},   {"rdquo", U'”'},   {"laquo", U'«'},   {"raquo", U'»'},
    {"middot", U'·'},  {"bull", U'•'},    {"euro", U'€'},    {"pound", U'£'},   {"yen", U'¥'},     {"deg", U'°'},
    {"times", U'×'},   {"eacute", U'é'},  {"egrave", U'è'},  {"agrave", U'à'},  {"uuml", U'ü'},    {"ouml", U'ö'},
    {"auml", U'ä'},    {"szlig", U'ß'},   {"ccedil", U'ç'},  {"larr", U'←'},    {"rarr", U'→'},    {"hearts", U'♥'}};

} // namespace

// Works in one pass and does not look at its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<".
std::string HtmlToText::DecodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        std::size_t semicolon = text.find(';', i + 1);
        // The limit keeps a lone '&' from being paired with a ';' far away in the text.
        if (semicolon == std::string_view::npos || semicolon - i > 32) {
            out += text[i++];
            continue;
        }
        std::string_view name = text.substr(i + 1, semicolon - i - 1);
        std::optional<char32_t> decoded;
        if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string digits(name.substr(hex ? 2 : 1));
            // At most eight digits keep stoul from overflowing and throwing: even FFFFFFFF fits in
            // 32 bits.
            if (!digits.empty() && digits.size() <= 8 &&
                std::all_of(digits.begin(), digits.end(), [&](char c) { return hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c)); })) {
                unsigned long code = std::stoul(digits, nullptr, hex ? 16 : 10);
                // Zero, surrogates and values past the end of Unicode have no valid UTF-8 form or
                // use here, so "&#xD800;" becomes the replacement character U+FFFD.
                bool valid = code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
                decoded = valid ? static_cast<char32_t>(code) : U'\uFFFD';
            }
        } else if (auto it = kNamedReferences.find(name); it != kNamedReferences.end()) {
            decoded = it->second;
        }
        // Only the '&' is copied and scanning resumes right after it, so in "&x &amp;" the second
        // reference is still decoded.
        if (!decoded) {
            out += text[i++];
            continue;
        }
        Utf8::Append(out, *decoded);
        i = semicolon + 1;
    }
    return out;
}

WebPage HtmlToText::Read(std::string_view html) {
    if (html.find('<') == std::string_view::npos) return ReadPlainText(html);
    return Reader().Run(html);
}

} // namespace engine
