/*
 * Splits a link of one agreed scheme into a path and a map of arguments, and gives nullopt for an
 * address of another scheme. Separators are found before decoding, so one that only appears
 * through decoding cannot split a field.
 */
#include "engine/web/WebMessage.h"

#include "engine/web/WebAddress.h"

namespace engine {

std::optional<WebMessage> WebMessage::Parse(std::string_view address, std::string_view scheme) {
    if (scheme.empty() || WebAddress::Scheme(address) != scheme) return std::nullopt;
    WebMessage message;
    message.rawMessage = address;
    message.scheme = scheme;
    std::string_view rest = address.substr(scheme.size() + 1);
    if (rest.substr(0, 2) == "//") rest.remove_prefix(2);
    rest = rest.substr(0, rest.find('#'));
    std::string_view query;
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    message.path = WebAddress::Decode(rest, false);
    while (!query.empty()) {
        std::string_view pair = query.substr(0, query.find('&'));
        query = pair.size() < query.size() ? query.substr(pair.size() + 1) : std::string_view{};
        if (pair.empty()) continue;
        auto equals = pair.find('=');
        // Without '=', equals is npos and the whole pair becomes the key.
        std::string key = WebAddress::Decode(pair.substr(0, equals), true);
        std::string value = equals == std::string_view::npos ? "" : WebAddress::Decode(pair.substr(equals + 1), true);
        // A repeated key keeps its last value: "a=1&a=2" leaves a with "2".
        message.args.insert_or_assign(std::move(key), std::move(value));
    }
    return message;
}

} // namespace engine
