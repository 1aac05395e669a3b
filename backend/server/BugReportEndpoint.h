#pragma once

#include "backend/server/Database.h"
#include "backend/server/HttpTypes.h"

#include <string>

namespace backend {

// The bug-report receiver in the shape of a chat bot's sendMessage method. Reports are kept at
// reports/bugs/<push id>, which only operators can read.
class BugReportEndpoint {
public:
    BugReportEndpoint(Database& database, std::string botToken, std::string chatId, std::size_t maxTextBytes);

    bool Enabled() const { return !m_botToken.empty(); }
    // `token` is the part of the target between "/bot" and "/sendMessage".
    HttpResponse Handle(const HttpRequest& request, const std::string& token);

private:
    Database& m_database;
    std::string m_botToken;
    std::string m_chatId;
    std::size_t m_maxTextBytes;
};

} // namespace backend
