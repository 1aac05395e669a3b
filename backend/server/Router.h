#pragma once

#include "backend/server/AssetEndpoint.h"
#include "backend/server/AuthEndpoint.h"
#include "backend/server/AuthService.h"
#include "backend/server/BugReportEndpoint.h"
#include "backend/server/Database.h"
#include "backend/server/HttpTypes.h"
#include "backend/server/RequestTarget.h"

#include <functional>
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
    // A checked database write; `answer` goes out once the store has made it durable.
    struct PendingWrite {
        TreeChange change;
        HttpResponse answer;
    };
    // An answer, a file to stream as the answer, a stream to open, or a write to commit first.
    struct Outcome {
        Outcome(HttpResponse answer) : response(std::move(answer)) {}
        Outcome(FileResponse answer) : file(std::move(answer)) {}
        Outcome(StreamRequest request) : stream(std::move(request)) {}
        Outcome(PendingWrite write) : write(std::move(write)) {}

        std::optional<HttpResponse> response;
        std::optional<FileResponse> file;
        std::optional<StreamRequest> stream;
        std::optional<PendingWrite> write;
    };
    using Answer = std::function<void(Outcome)>;

    Router(Database& database, AuthService& auth, AuthEndpoint authEndpoint, AssetEndpoint assets,
           BugReportEndpoint bugReports);

    // Never throws: failures become error answers.
    Outcome Handle(const HttpRequest& request);
    // Requests whose handling waits for nothing but the store's reads (database reads, the
    // configuration, the time) or ends in a PendingWrite (database writes), which callers may run
    // on an I/O thread.
    static bool NeverWaits(const HttpRequest& request);
    // Commits the write and calls `answer` with its answer (or the failure's) on the store's
    // publishing thread. Never throws.
    void Commit(const HttpRequest& request, PendingWrite write, Answer answer);
    // The stream keeps `connectionSlot` while it is open.
    void OpenStream(tcp::socket socket, const StreamRequest& stream, SlotLimit::Slot connectionSlot);

private:
    // The answer to a request whose handling threw.
    static Outcome Failure(const HttpRequest& request, std::exception_ptr error);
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
