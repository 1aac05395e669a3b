/*
 * Takes a bug report posted as JSON or as a form and pushes it into the tree with the server's own
 * authority. Handle checks the token, the method, the chat id and the text in that order, and
 * stores nothing unless they pass. The push id comes back as the message id.
 */
#include "backend/server/BugReportEndpoint.h"

#include "backend/server/ApiError.h"
#include "backend/server/Clock.h"
#include "backend/server/UrlCoding.h"
#include "backend/store/Utf8.h"

#include <sodium.h>

namespace backend {

BugReportEndpoint::BugReportEndpoint(Database& database, std::string botToken, std::string chatId,
                                     std::size_t maxTextBytes)
    : m_database(database), m_botToken(std::move(botToken)), m_chatId(std::move(chatId)), m_maxTextBytes(maxTextBytes) {}

// Enabled has to be part of the match: with no token configured, an empty one would agree in size
// and content.
HttpResponse BugReportEndpoint::Handle(const HttpRequest& request, const std::string& token) {
    // The token is part of the address: a wrong one looks like no endpoint at all.
    bool tokenMatches = Enabled() && token.size() == m_botToken.size() &&
                        sodium_memcmp(token.data(), m_botToken.data(), token.size()) == 0;
    if (!tokenMatches) throw ApiError(404, "not-found", "no such endpoint");
    if (request.method() != http::verb::post) throw ApiError(405, "method-not-allowed", "sendMessage takes POST");

    std::string chatId, text;
    std::string contentType(request[http::field::content_type]);
    // A prefix test, so "application/json; charset=utf-8" counts as JSON. Anything else, a missing
    // content type included, is read as a form.
    if (contentType.rfind("application/json", 0) == 0) {
        // With false as the last argument a syntax error gives a discarded value instead of an
        // exception; that is no object, so it ends in the 400 below.
        auto body = nlohmann::json::parse(request.body(), nullptr, false);
        if (!body.is_object()) throw ApiError(400, "invalid-json", "the body is not a JSON object");
        // Clients may send the id as a number: 42 is dumped as "42" and can then equal the
        // configured text.
        if (body.contains("chat_id")) chatId = body["chat_id"].is_string() ? body["chat_id"].get<std::string>() : body["chat_id"].dump();
        if (body.contains("text") && body["text"].is_string()) text = body["text"];
    } else {
        auto fields = UrlCoding::ParseFields(request.body(), true);
        if (!fields) throw ApiError(400, "invalid-request", "the form holds a malformed escape");
        chatId = (*fields)["chat_id"];
        text = (*fields)["text"];
    }
    if (chatId != m_chatId) throw ApiError(400, "invalid-request", "unknown chat_id");
    if (text.empty()) throw ApiError(400, "invalid-request", "the report needs a text");
    // Form fields are percent-decoded bytes; the tree keeps UTF-8 only.
    if (!Utf8::IsValid(text)) throw ApiError(400, "invalid-request", "the text is not UTF-8");
    // The limit counts bytes, not characters: "é" takes two in UTF-8.
    if (text.size() > m_maxTextBytes) {
        throw ApiError(413, "too-large", "the text is longer than " + std::to_string(m_maxTextBytes) + " bytes");
    }

    std::string id = m_database.PushAsServer(
        "reports/bugs", {{"chat_id", chatId}, {"text", text}, {"received", Clock::NowMs()}});
    return JsonResponse(request, {{"ok", true}, {"result", {{"message_id", id}}}});
}

} // namespace backend
