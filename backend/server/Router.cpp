/*
 * Turns an HTTP request into an outcome: a finished response, a write still to be committed, or a
 * stream to open. Handle parses the target, Route picks the endpoint by path, and HandleDatabase
 * and HandleConfig work on the tree; exceptions on the way become responses in Failure. A
 * PendingWrite then goes to Commit and a StreamRequest to OpenStream, both of which build on what
 * Handle has already checked. NeverWaits looks at the request alone, so it can be asked before
 * Handle.
 */
#include "backend/server/Router.h"

#include "backend/server/ApiError.h"
#include "backend/server/Clock.h"
#include "backend/server/TreeInput.h"
#include "backend/store/Store.h"
#include "backend/store/Utf8.h"

#include <spdlog/spdlog.h>

namespace backend {
namespace {

constexpr std::string_view kDbPrefix = "/db/";
constexpr std::string_view kJsonSuffix = ".json";
constexpr std::string_view kAuthPrefix = "/auth/";
constexpr std::string_view kDevPrefix = "/dev/providers/";
constexpr std::string_view kDevSuffix = "/token";
constexpr std::string_view kAssetsPrefix = "/assets/";
constexpr std::string_view kBotPrefix = "/bot";
constexpr std::string_view kBotSuffix = "/sendMessage";

// substr stops at the end of the text, so a text shorter than the prefix compares unequal instead
// of throwing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view text, std::string_view suffix) {
    // Without the size test first, the subtraction would wrap for a shorter text and substr would
    // throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The answer is built here, on the request's thread, so the commit's thread only hands it on.
// When the answer is the written value, listeners' events take its text too.
Router::Outcome Pending(const HttpRequest& request, Database::PreparedWrite write, bool answerIsTheValue = false) {
    HttpResponse answer = JsonResponse(request, write.answer);
    // An update with no children writes nothing.
    if (write.change.writes.empty()) return answer;
    // Copied before the answer is moved away below. HandleDatabase passes true for PUT alone.
    if (answerIsTheValue) write.change.texts = {answer.body()};
    return Router::PendingWrite{std::move(write.change), std::move(answer)};
}

// Being noreturn lets Route end in this call without returning an outcome.
[[noreturn]] void NotFound() { throw ApiError(404, "not-found", "no such endpoint"); }

bool WantsEventStream(const HttpRequest& request) {
    auto accept = request.find(http::field::accept);
    // A substring search, so "text/html, text/event-stream;q=0.5" counts too.
    return accept != request.end() && accept->value().find("text/event-stream") != beast::string_view::npos;
}

} // namespace

Router::Router(Database& database, AuthService& auth, AuthEndpoint authEndpoint, AssetEndpoint assets,
               BugReportEndpoint bugReports)
    : m_database(database), m_auth(auth), m_authEndpoint(std::move(authEndpoint)), m_assets(std::move(assets)),
      m_bugReports(std::move(bugReports)) {}

// Must stay in step with Handle. Plain database writes count as not waiting, because Handle just
// prepares them and the wait falls to Commit. PUT and PATCH of /config do not count, because
// HandleConfig performs the write itself before it answers.
bool Router::NeverWaits(const HttpRequest& request) {
    std::string_view target = View(request.target());
    std::string_view path = target.substr(0, target.find('?'));
    switch (request.method()) {
    case http::verb::get:
        return !WantsEventStream(request) && (StartsWith(path, kDbPrefix) || path == "/utc" || path == "/config");
    case http::verb::put:
    case http::verb::patch:
    case http::verb::post:
    case http::verb::delete_:
        // On-disconnect registrations wait for their own commit.
        if (!StartsWith(path, kDbPrefix)) return false;
        try {
            return RequestTarget::Parse(target).query.count("ondisconnect") == 0;
        } catch (const ApiError&) {
            return true;  // answered with the error at once
        }
    default: return false;
    }
}

// The second half of a write that Handle left pending. The request must stay alive until the
// callback has run, since the answer to a failed commit is built from it.
void Router::Commit(const HttpRequest& request, PendingWrite write, Answer answer) {
    // Shared with the callback, so the prepared response outlives this call.
    auto response = std::make_shared<HttpResponse>(std::move(write.answer));
    try {
        m_database.Commit(std::move(write.change), [&request, response, answer](std::exception_ptr error) {
            if (error) {
                answer(Failure(request, error));
                return;
            }
            answer(std::move(*response));
        });
    } catch (...) {
        answer(Failure(request, std::current_exception()));
    }
}

Router::Outcome Router::Handle(const HttpRequest& request) {
    try {
        // Parsing sits inside the try too, so a malformed query is answered with its 400 like an
        // endpoint's own errors.
        return Route(request, RequestTarget::Parse(View(request.target())));
    } catch (...) {
        return Failure(request, std::current_exception());
    }
}

// Rethrows the exception to sort it by type. An ApiError becomes its own answer and is not logged;
// other failures are logged and answered with the fixed internal error.
Router::Outcome Router::Failure(const HttpRequest& request, std::exception_ptr failure) {
    std::string what = "an unknown exception";
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& error) {
        // Building the answer can itself throw, for instance when memory runs out; that failure
        // then falls through to the log and the fixed answer.
        try {
            return ErrorResponse(request, error);
        } catch (const std::exception& answerError) {
            what = answerError.what();
        }
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    // Failing to log must not cost the client its answer.
    try {
        // The query is left out: it may hold a token.
        std::string_view target = View(request.target());
        spdlog::error("{} {} failed: {}", Utf8::Sanitized(View(request.method_string())),
                      Utf8::Sanitized(Utf8::Prefix(target.substr(0, target.find('?')), 200)), Utf8::Sanitized(what));
    } catch (...) {
    }
    return InternalErrorResponse(request.version());
}

// The Authorization header wins over the auth parameter, and one with another scheme is refused
// even if the parameter holds a token. No token, or an empty one as in "auth=", means an anonymous
// caller and gives nullopt.
std::optional<AuthContext> Router::Authenticate(const HttpRequest& request, const RequestTarget& target) {
    std::string token = target.Parameter("auth");
    if (auto header = request.find(http::field::authorization); header != request.end()) {
        std::string_view value = View(header->value());
        if (!StartsWith(value, "Bearer ")) throw ApiError(401, "unauthenticated", "Authorization must be \"Bearer <token>\"");
        token = std::string(value.substr(7));
    }
    if (token.empty()) return std::nullopt;
    return m_auth.Authenticate(token);
}

// Paths are compared still percent-encoded, so "/ut%63" does not reach "/utc". Credentials are
// read branch by branch: Route does not call Authenticate for assets, /utc, the dev token or the
// bot route.
Router::Outcome Router::Route(const HttpRequest& request, const RequestTarget& target) {
    const std::string& path = target.path;
    spdlog::debug("{} {}", Utf8::Sanitized(View(request.method_string())), Utf8::Sanitized(path));
    if (StartsWith(path, kDbPrefix)) return HandleDatabase(request, target, path.substr(kDbPrefix.size()));
    if (StartsWith(path, kAssetsPrefix)) return m_assets.Handle(request, path.substr(kAssetsPrefix.size()));
    if (path == "/utc") {
        if (request.method() != http::verb::get) throw ApiError(405, "method-not-allowed", "utc takes GET");
        return MakeResponse(request, http::status::ok, std::to_string(Clock::NowSeconds()), "text/plain");
    }
    if (path == "/connection") {
        if (request.method() != http::verb::get || !WantsEventStream(request)) {
            throw ApiError(405, "method-not-allowed", "connection takes GET with Accept: text/event-stream");
        }
        auto auth = Authenticate(request, target);
        // Reserved here, where a throw can still become an ordinary HTTP answer; the slot then
        // travels in the StreamRequest to OpenStream.
        auto slot = m_database.ReserveStream(auth ? &*auth : nullptr);
        return StreamRequest{std::nullopt, auth, slot};
    }
    if (path == "/config") return HandleConfig(request, Authenticate(request, target));
    if (StartsWith(path, kAuthPrefix)) {
        return m_authEndpoint.HandleAuth(request, path.substr(kAuthPrefix.size()), Authenticate(request, target));
    }
    // Prefix and suffix can share a slash: "/dev/providers/token" matches both but has 20
    // characters against their 21, and the length below would wrap.
    if (StartsWith(path, kDevPrefix) && EndsWith(path, kDevSuffix) && path.size() > kDevPrefix.size() + kDevSuffix.size()) {
        std::string provider = path.substr(kDevPrefix.size(), path.size() - kDevPrefix.size() - kDevSuffix.size());
        return m_authEndpoint.HandleDevToken(request, provider);
    }
    // "/bot/sendMessage" is exactly as long as prefix and suffix together, so an empty token ends
    // in NotFound.
    if (StartsWith(path, kBotPrefix) && EndsWith(path, kBotSuffix) && path.size() > kBotPrefix.size() + kBotSuffix.size()) {
        std::string token = path.substr(kBotPrefix.size(), path.size() - kBotPrefix.size() - kBotSuffix.size());
        return m_bugReports.Handle(request, token);
    }
    NotFound();
}

Router::Outcome Router::HandleDatabase(const HttpRequest& request, const RequestTarget& target,
                                       const std::string& encodedPath) {
    if (!EndsWith(encodedPath, kJsonSuffix)) NotFound();
    // "/db/users/a.json" arrives here as "users/a.json", and "users/a" is parsed.
    std::string path = TreeInput::ParsePath(std::string_view(encodedPath).substr(0, encodedPath.size() - kJsonSuffix.size()));
    std::optional<AuthContext> auth = Authenticate(request, target);
    // Null for an anonymous caller. It points into the local auth, so a StreamRequest carries auth
    // itself instead of this pointer.
    const AuthContext* caller = auth ? &*auth : nullptr;
    std::string onDisconnect = target.Parameter("ondisconnect");
    if (target.query.count("ondisconnect") && onDisconnect.empty() &&
        (request.method() == http::verb::put || request.method() == http::verb::delete_)) {
        // Taken as a plain write, it would happen at once instead of when a stream ends.
        throw ApiError(400, "invalid-query", "ondisconnect needs the connection id of an open stream");
    }

    switch (request.method()) {
    case http::verb::get: {
        if (WantsEventStream(request)) {
            // "auth=x" alone passes, as 1 is not above 1; "auth=x&shallow=true" makes 2 and is
            // refused.
            if (target.query.size() > (target.query.count("auth") ? 1u : 0u)) {
                throw ApiError(400, "invalid-query", "streams take no query parameters besides auth");
            }
            // Comes before ReserveStream, so a refused read takes up no slot.
            m_database.CheckRead(path, caller);
            return StreamRequest{path, auth, m_database.ReserveStream(caller)};
        }
        // Absent or empty means a full read; a value such as "yes" is refused rather than taken
        // for false.
        std::string shallow = target.Parameter("shallow");
        if (!shallow.empty() && shallow != "true" && shallow != "false") {
            throw ApiError(400, "invalid-query", "shallow must be true or false");
        }
        return JsonResponse(request, m_database.Get(path, caller, shallow == "true", TreeQuery::FromParameters(target.query)));
    }
    case http::verb::put: {
        nlohmann::json value = TreeInput::ParseJson(request.body());
        if (!onDisconnect.empty()) {
            // Sends a finished response, not a PendingWrite: the given value is not written to the
            // path now.
            return JsonResponse(request, m_database.RegisterOnDisconnect(path, onDisconnect, value, caller));
        }
        return Pending(request, m_database.PreparePut(path, value, caller), true);
    }
    case http::verb::patch: return Pending(request, m_database.PreparePatch(path, TreeInput::ParseJson(request.body()), caller));
    case http::verb::post: return Pending(request, m_database.PreparePush(path, TreeInput::ParseJson(request.body()), caller));
    case http::verb::delete_:
        if (!onDisconnect.empty()) {
            m_database.CancelOnDisconnect(path, onDisconnect, caller);
            return JsonResponse(request, nullptr);
        }
        return Pending(request, m_database.PrepareDelete(path, caller));
    default:
        throw ApiError(405, "method-not-allowed", "the database takes GET, PUT, PATCH, POST and DELETE");
    }
}

// Reading needs no account: GET goes through ReadAsServer and ignores the caller, though Route has
// already refused a malformed Authorization header. PUT and PATCH hand the caller on to the
// database.
HttpResponse Router::HandleConfig(const HttpRequest& request, const std::optional<AuthContext>& auth) {
    const AuthContext* caller = auth ? &*auth : nullptr;
    switch (request.method()) {
    case http::verb::get: {
        nlohmann::json config = m_database.ReadAsServer("config");
        // A config that is not an object, null included, goes out as {}, so clients can rely on
        // getting an object.
        return JsonResponse(request, config.is_object() ? config : nlohmann::json::object());
    }
    case http::verb::put: return JsonResponse(request, m_database.Put("config", TreeInput::ParseJson(request.body()), caller));
    case http::verb::patch:
        return JsonResponse(request, m_database.Patch("config", TreeInput::ParseJson(request.body()), caller));
    default: throw ApiError(405, "method-not-allowed", "config takes GET, PUT and PATCH");
    }
}

// Called with the StreamRequest that Handle returned. The socket is given away for good, and both
// slots, the connection's and the account's, go with it to the database.
void Router::OpenStream(tcp::socket socket, const StreamRequest& stream, SlotLimit::Slot connectionSlot) {
    m_database.OpenStream(std::move(socket), stream.path, stream.auth, {std::move(connectionSlot), stream.accountSlot});
}

} // namespace backend
