#pragma once

#include "backend/server/AuthContext.h"
#include "backend/server/ProviderVerifier.h"
#include "backend/server/TokenCache.h"
#include "backend/server/TokenSigner.h"
#include "backend/store/Store.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// Accounts, sessions and tokens. Each sign-in answers the account with a fresh ID token and the
// session's refresh token. Failures are ApiErrors.
class AuthService {
public:
    AuthService(Store& store, const TokenSigner& signer, int idTokenSeconds);

    // Installs the verifier for a provider ("playgames", "facebook", "apple", "password").
    void SetVerifier(const std::string& provider, std::unique_ptr<ProviderVerifier> verifier);

    nlohmann::json SignInAnonymously();
    nlohmann::json SignInWithCredential(const nlohmann::json& credential);
    nlohmann::json Link(const AuthContext& auth, const nlohmann::json& credential);
    nlohmann::json Refresh(const std::string& refreshToken);
    // Ends a session; returns its id.
    std::string SignOut(const std::optional<AuthContext>& auth, const std::string& refreshToken);
    nlohmann::json Account(const AuthContext& auth);

    // The account an ID token stands for; throws ApiError 401 for a bad, expired or signed-out token.
    AuthContext Authenticate(std::string_view idToken);

private:
    std::pair<std::string, ProviderIdentity> VerifyCredential(const nlohmann::json& credential);
    nlohmann::json StartSession(const std::string& uid);
    nlohmann::json Answer(const std::string& uid, const std::string& sid);
    std::string RefreshTokenFor(const std::string& sid) const;
    SessionRecord SessionOfRefreshToken(const std::string& refreshToken);
    UserRecord RequireUser(const std::string& uid);

    Store& m_store;
    TokenSigner m_idSigner;
    TokenSigner m_refreshSigner;
    int m_idTokenSeconds;
    std::map<std::string, std::unique_ptr<ProviderVerifier>> m_verifiers;
    TokenCache m_verifiedTokens;
};

} // namespace backend
