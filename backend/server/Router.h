#pragma once

#include "backend/server/AssetEndpoint.h"
#include "backend/server/AuthEndpoint.h"
#include "backend/server/AuthService.h"
#include "backend/server/BugReportEndpoint.h"
#include "backend/server/Database.h"
#include "backend/server/HttpTypes.h"
#include "backend/server/RequestTarget.h"

#include <optional>
#include <string>

namespace backend {

// Turns each request into an answer, or into a stream that takes over the connection.
class Router {
public:
    struct StreamRequest {
        std::optional<std::string> path;  // none: a presence stream
        std::optional<AuthContext> auth;
        SlotLimit::Slot accountSlot;      // the account's place for one more stream
    };
    // An answer, a file to stream as the answer, or a stream to open.
    struct Outcome {
        Outcome(HttpResponse answer) : response(std::move(answer)) {}
        Outcome(FileResponse answer) : file(std::move(answer)) {}
        Outcome(StreamRequest request) : stream(std::move(request)) {}

        std::optional<HttpResponse> response;
        std::optional<FileResponse> file;
        std::optional<StreamRequest> stream;
    };

    Router(Database& database, AuthService& auth, AuthEndpoint authEndpoint, AssetEndpoint assets,
           BugReportEndpoint bugReports);

    // Never throws: failures become error answers.
    Outcome Handle(const HttpRequest& request);
    // Requests whose handling waits for nothing but the store's reads (database reads, the
    // configuration, the time), which callers may run on an I/O thread.
    static bool NeverWaits(const HttpRequest& request);
    // The stream keeps `connectionSlot` while it is open.
    void OpenStream(tcp::socket socket, const StreamRequest& stream, SlotLimit::Slot connectionSlot);

private:
    Outcome Route(const HttpRequest& request, const RequestTarget& target);
    Outcome HandleDatabase(const HttpRequest& request, const RequestTarget& target, const std::string& encodedPath);
    HttpResponse HandleConfig(const HttpRequest& request, const std::optional<AuthContext>& auth);
    std::optional<AuthContext> Authenticate(const HttpRequest& request, const RequestTarget& target);

    Database& m_database;
    AuthService& m_auth;
    AuthEndpoint m_authEndpoint;
    AssetEndpoint m_assets;
    BugReportEndpoint m_bugReports;
};

} // namespace backend
