/*
 * Maps sign-in and account requests onto AuthService calls and wraps the results as JSON; failures
 * leave as ApiError exceptions. HandleAuth chooses by action name and, for the POST actions,
 * checks the name, the method and the body in that order before calling the service.
 * HandleDevToken issues provider tokens, and only when a signer was given at construction.
 */
#include "backend/server/AuthEndpoint.h"

#include "backend/server/ApiError.h"
#include "backend/server/Clock.h"
#include "backend/server/DevProviderVerifier.h"

namespace backend {
namespace {

nlohmann::json BodyObject(const HttpRequest& request) {
    // An empty body counts as `{}`, so `anonymous`, which takes no fields, can be posted without
    // one.
    if (request.body().empty()) return nlohmann::json::object();
    auto body = nlohmann::json::parse(request.body(), nullptr, false);
    if (body.is_discarded()) throw ApiError(400, "invalid-json", "the body is not JSON");
    if (!body.is_object()) throw ApiError(400, "invalid-request", "the body must be a JSON object");
    return body;
}

// The result refers into the caller's optional, so it must not outlive it.
const AuthContext& RequireAuth(const std::optional<AuthContext>& auth) {
    if (!auth) throw ApiError(401, "unauthenticated", "this needs a signed-in account");
    return *auth;
}

} // namespace

AuthEndpoint::AuthEndpoint(AuthService& auth, Database& database, std::optional<TokenSigner> devSigner)
    : m_auth(auth), m_database(database), m_devSigner(std::move(devSigner)) {}

HttpResponse AuthEndpoint::HandleAuth(const HttpRequest& request, const std::string& action,
                                      const std::optional<AuthContext>& auth) {
    if (action == "account") {
        if (request.method() != http::verb::get) throw ApiError(405, "method-not-allowed", "account takes GET");
        return JsonResponse(request, m_auth.Account(RequireAuth(auth)));
    }
    // Unknown names are refused before the method is checked, so a GET on one gives 404 and not
    // 405.
    if (action != "anonymous" && action != "credential" && action != "link" && action != "refresh" &&
        action != "signout") {
        throw ApiError(404, "not-found", "no such endpoint");
    }
    if (request.method() != http::verb::post) throw ApiError(405, "method-not-allowed", action + " takes POST");
    nlohmann::json body = BodyObject(request);
    if (action == "anonymous") return JsonResponse(request, m_auth.SignInAnonymously());
    if (action == "credential") return JsonResponse(request, m_auth.SignInWithCredential(body));
    if (action == "link") return JsonResponse(request, m_auth.Link(RequireAuth(auth), body));
    std::string refreshToken;
    // A token of the wrong type is treated as absent: `refresh` then answers 400, while `signout`
    // goes on with an empty string.
    if (body.contains("refreshToken") && body["refreshToken"].is_string()) refreshToken = body["refreshToken"];
    if (action == "refresh") {
        if (refreshToken.empty()) throw ApiError(400, "invalid-request", "refresh needs a \"refreshToken\"");
        return JsonResponse(request, m_auth.Refresh(refreshToken));
    }
    // Only `signout` gets this far. It does not demand a signed-in account: the optional auth and
    // the token both go to SignOut, whose returned sid is what CancelSession needs.
    std::string sid = m_auth.SignOut(auth, refreshToken);
    m_database.CancelSession(sid);
    return JsonResponse(request, {{"signedOut", true}});
}

HttpResponse AuthEndpoint::HandleDevToken(const HttpRequest& request, const std::string& provider) {
    // Checked before the method, so without a signer the endpoint answers like one that does not
    // exist, whatever the request.
    if (!m_devSigner) throw ApiError(404, "not-found", "no such endpoint");
    if (request.method() != http::verb::post) throw ApiError(405, "method-not-allowed", "token takes POST");
    nlohmann::json body = BodyObject(request);
    if (!body.contains("account") || !body["account"].is_string()) {
        throw ApiError(400, "invalid-request", "the body needs an \"account\"");
    }
    return JsonResponse(request,
                        {{"token", DevProviderVerifier::Issue(*m_devSigner, provider, body["account"], Clock::NowSeconds())}});
}

} // namespace backend
