#pragma once

#include <string>
#include <vector>

namespace engine {

// One piece of a page as the web view shows it.
struct WebBlock {
    enum class Kind { Heading, Paragraph, ListItem, Preformatted, Link };
    Kind kind = Kind::Paragraph;
    int level = 0;         // headings: 1..6; list items: nesting depth from 1
    std::string text;      // list items carry their marker ("• ", "2. ")
    std::string href;      // links: the address as written in the page

    bool operator==(const WebBlock&) const = default;
};

// A page reduced to readable text: its title and its blocks in reading order.
struct WebPage {
    std::string title;
    std::vector<WebBlock> blocks;
};

} // namespace engine
