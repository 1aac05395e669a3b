#pragma once

#include "engine/web/WebPage.h"

#include <string>
#include <string_view>

namespace engine {

// Turns HTML into readable text: the title, headings, paragraphs, list items and preformatted
// text, with character references decoded and white space collapsed. Scripts, styles and the
// head are dropped. Every link becomes a tappable Link block: a block that is nothing but one link
// becomes that link; other blocks are followed by the links they hold. Text without any markup is
// read as plain paragraphs separated by blank lines. Malformed markup is read as well as it goes.
class HtmlToText {
public:
    static WebPage Read(std::string_view html);
    // "&amp;" → "&", "&#233;" and "&#xE9;" → "é"; unknown references stay as written.
    static std::string DecodeEntities(std::string_view text);
};

} // namespace engine
