/*
 * Turns provider credentials into accounts, sessions and signed tokens, and checks those tokens on
 * later requests. A sign-in finds or creates the user, stores a session and ends in Answer, which
 * signs the ID token and adds the refresh token; linking, refreshing and account lookups call
 * Answer for a session that exists. Both kinds of token name a stored session, and that session is
 * looked up each time one is checked, so revoking it ends both. A provider's verifier has to be
 * installed before its credentials are accepted.
 */
#include "backend/server/AuthService.h"

#include "backend/server/ApiError.h"
#include "backend/server/Clock.h"
#include "backend/server/RandomText.h"

#include <sodium.h>

namespace backend {
namespace {

constexpr std::size_t kUidLength = 28;
constexpr std::size_t kSidLength = 32;

} // namespace

// Each kind of token gets a signer derived under its own label, so ID tokens and refresh tokens
// are not signed by the same one.
AuthService::AuthService(Store& store, const TokenSigner& signer, int idTokenSeconds)
    : m_store(store), m_idSigner(signer.Derive("id-token")), m_refreshSigner(signer.Derive("refresh-token")),
      m_idTokenSeconds(idTokenSeconds) {}

void AuthService::SetVerifier(const std::string& provider, std::unique_ptr<ProviderVerifier> verifier) {
    // Setting a provider a second time replaces and destroys its earlier verifier.
    m_verifiers[provider] = std::move(verifier);
}

// Must give the same text for the same sid each time, because SessionOfRefreshToken recomputes the
// token and compares. That is why the expiry is a constant and no issue time is signed.
std::string AuthService::RefreshTokenFor(const std::string& sid) const {
    // The refresh token is the session id with a signature over it, so the store keeps no secret.
    std::string signature = m_refreshSigner.Sign({{"sid", sid}, {"exp", INT64_MAX}});
    // Only what follows the last dot of the signed text is kept: for the sid "S" and a signed text
    // "a.b.c" the token is "S.c".
    return sid + "." + signature.substr(signature.rfind('.') + 1);
}

UserRecord AuthService::RequireUser(const std::string& uid) {
    auto user = m_store.FindUser(uid);
    if (!user) throw ApiError(401, "unauthenticated", "the account no longer exists");
    return *user;
}

nlohmann::json AuthService::Answer(const std::string& uid, const std::string& sid) {
    // Comes first so that a session whose account is gone gets a 401 instead of new tokens.
    UserRecord user = RequireUser(uid);
    bool isOperator = m_store.IsOperator(uid);
    std::int64_t now = Clock::NowSeconds();
    nlohmann::json providers = nlohmann::json::array();
    for (const auto& link : m_store.ProvidersOf(uid)) providers.push_back(link.provider);
    // The "anon" and "op" claims are a snapshot: Authenticate reads them from the token, so a
    // change in the store shows only in the next token signed. With now at 1000 and a lifetime of
    // 3600, "exp" is 4600.
    std::string idToken = m_idSigner.Sign({{"sub", uid},
                                           {"sid", sid},
                                           {"iat", now},
                                           {"exp", now + m_idTokenSeconds},
                                           {"anon", user.anonymous},
                                           {"op", isOperator}});
    return {{"uid", uid},
            {"idToken", idToken},
            {"refreshToken", RefreshTokenFor(sid)},
            {"expiresIn", m_idTokenSeconds},
            {"isAnonymous", user.anonymous},
            {"providers", providers},
            {"displayName", user.displayName},
            {"email", user.email},
            {"isOperator", isOperator}};
}

nlohmann::json AuthService::StartSession(const std::string& uid) {
    SessionRecord session{RandomText::Make(kSidLength), uid, false};
    m_store.CreateSession(session);
    return Answer(uid, session.sid);
}

nlohmann::json AuthService::SignInAnonymously() {
    UserRecord user{RandomText::Make(kUidLength), true, "", "", Clock::NowMs()};
    m_store.CreateUser(user, std::nullopt);
    return StartSession(user.uid);
}

std::pair<std::string, ProviderIdentity> AuthService::VerifyCredential(const nlohmann::json& credential) {
    // The type is tested before the conversion below, which would otherwise throw the JSON
    // library's own exception instead of an ApiError 400.
    if (!credential.is_object() || !credential.contains("provider") || !credential["provider"].is_string()) {
        throw ApiError(400, "invalid-request", "the credential needs a \"provider\"");
    }
    std::string provider = credential["provider"];
    auto verifier = m_verifiers.find(provider);
    if (verifier == m_verifiers.end()) {
        throw ApiError(400, "provider-disabled", "sign-in with \"" + provider + "\" is not available on this server");
    }
    return {provider, verifier->second->Verify(credential)};
}

nlohmann::json AuthService::SignInWithCredential(const nlohmann::json& credential) {
    auto [provider, identity] = VerifyCredential(credential);
    ProviderLink link{provider, identity.providerUid};
    // Two first sign-ins of one provider account may race; the loser finds the winner's account.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // When another sign-in takes the link between this lookup and CreateUser, attempt 0 fails
        // to link and attempt 1 finds the winner's uid here. The user record made by the losing
        // attempt is not used again.
        if (auto uid = m_store.FindUidByProvider(link)) return StartSession(*uid);
        UserRecord user{RandomText::Make(kUidLength), false, identity.displayName, identity.email, Clock::NowMs()};
        if (m_store.CreateUser(user, link) == LinkResult::Linked) return StartSession(user.uid);
    }
    throw ApiError(500, "internal", "the account could not be created");
}

nlohmann::json AuthService::Link(const AuthContext& auth, const nlohmann::json& credential) {
    auto [provider, identity] = VerifyCredential(credential);
    switch (m_store.AddProvider(auth.uid, ProviderLink{provider, identity.providerUid}, identity.displayName,
                                identity.email)) {
    case LinkResult::TakenByOther:
        throw ApiError(409, "credential-already-in-use",
                       "This credential is already associated with a different user account.");
    case LinkResult::ProviderAlreadyLinked:
        throw ApiError(409, "provider-already-linked",
                       "This account is already linked to another " + provider + " account.");
    case LinkResult::Linked: break;
    }
    // Built after the link is stored, so the provider list and the profile fields are read with
    // the new link in place. The session stays the same.
    return Answer(auth.uid, auth.sid);
}

SessionRecord AuthService::SessionOfRefreshToken(const std::string& refreshToken) {
    std::size_t dot = refreshToken.find('.');
    std::string sid = refreshToken.substr(0, dot);
    std::string expected = RefreshTokenFor(sid);
    // The sizes must agree before sodium_memcmp, which reads expected.size() bytes from both
    // buffers. A text without a dot makes substr take all of it as the sid, and the npos test then
    // rejects it.
    bool matches = dot != std::string::npos && expected.size() == refreshToken.size() &&
                   sodium_memcmp(expected.data(), refreshToken.data(), expected.size()) == 0;
    // The store is asked only once the signature matches. A forged token, an unknown session and a
    // revoked one end in the same 401.
    auto session = matches ? m_store.FindSession(sid) : std::nullopt;
    if (!session || session->revoked) throw ApiError(401, "invalid-refresh-token", "the refresh token is not valid");
    return *session;
}

nlohmann::json AuthService::Refresh(const std::string& refreshToken) {
    SessionRecord session = SessionOfRefreshToken(refreshToken);
    return Answer(session.uid, session.sid);
}

std::string AuthService::SignOut(const std::optional<AuthContext>& auth, const std::string& refreshToken) {
    if (!auth && refreshToken.empty()) {
        throw ApiError(401, "unauthenticated", "signing out needs an ID token or a refresh token");
    }
    // The ID token's session wins when both are given, and the refresh token is then not looked
    // at. Signing out with the refresh token of a revoked session throws 401.
    std::string sid = auth ? auth->sid : SessionOfRefreshToken(refreshToken).sid;
    m_store.RevokeSession(sid);
    return sid;
}

nlohmann::json AuthService::Account(const AuthContext& auth) {
    nlohmann::json answer = Answer(auth.uid, auth.sid);
    answer.erase("idToken");
    answer.erase("refreshToken");
    answer.erase("expiresIn");
    return answer;
}

AuthContext AuthService::Authenticate(std::string_view idToken) {
    std::int64_t now = Clock::NowSeconds();
    // A hit spares only the signature check; the session is still looked up below.
    auto auth = m_verifiedTokens.Find(idToken, now);
    if (!auth) {
        auto claims = m_idSigner.Verify(idToken, now);
        // On a mutable JSON object, [] inserts null for a missing key, so a token without "sub" or
        // "sid" fails is_string and gets the 401.
        if (!claims || !(*claims)["sub"].is_string() || !(*claims)["sid"].is_string()) {
            throw ApiError(401, "unauthenticated", "the ID token is not valid or has expired");
        }
        // Missing flags count as false, so a token without "op" gives no operator rights.
        auth = AuthContext{(*claims)["sub"], (*claims)["sid"], claims->value("op", false), claims->value("anon", false)};
        m_verifiedTokens.Remember(idToken, *auth, (*claims)["exp"].get<std::int64_t>());
    }
    // Done for remembered tokens too, since a sign-out has to take effect before the token's own
    // expiry.
    auto session = m_store.FindSession(auth->sid);
    if (!session || session->revoked) throw ApiError(401, "unauthenticated", "the session has been signed out");
    return *auth;
}

} // namespace backend
