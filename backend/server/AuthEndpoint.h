/*
 * Declares the HTTP side of accounts: it works on an AuthService and a Database owned elsewhere,
 * which must outlive it, and on a signer of its own for development tokens.
 */
#pragma once

#include "backend/server/AuthService.h"
#include "backend/server/Database.h"
#include "backend/server/HttpTypes.h"

#include <optional>
#include <string>

namespace backend {

// /auth/... (sign-in, link, refresh, sign-out, account) and, when on, the development
// provider's /dev/providers/<provider>/token.
class AuthEndpoint {
public:
    AuthEndpoint(AuthService& auth, Database& database, std::optional<TokenSigner> devSigner);

    HttpResponse HandleAuth(const HttpRequest& request, const std::string& action,
                            const std::optional<AuthContext>& auth);
    HttpResponse HandleDevToken(const HttpRequest& request, const std::string& provider);
    bool DevProvidersOn() const { return m_devSigner.has_value(); }

private:
    AuthService& m_auth;
    Database& m_database;
    // Empty when the development provider is off, which is what DevProvidersOn reports.
    std::optional<TokenSigner> m_devSigner;
};

} // namespace backend
