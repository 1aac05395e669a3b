#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What a page says to the game by a link of the message scheme: "lumivale://close" has the path
// "close"; "lumivale://reward/open?id=7&from=news" the path "reward/open" and two arguments.
struct WebMessage {
    std::string rawMessage;  // the whole address
    std::string scheme;
    std::string path;
    std::map<std::string, std::string> args;

    // The message an address carries, when its scheme is `scheme`.
    static std::optional<WebMessage> Parse(std::string_view address, std::string_view scheme);
};

} // namespace engine
