/*
 * Mints and checks signed tokens for test accounts, using the same claims on both sides. Issue
 * writes provider, account and a one-hour lifetime into a token; Verify finds the token in the
 * credential under its provider's field name, has the signer check it and builds an identity from
 * the account. Rejected input leaves both as ApiError.
 */
#include "backend/server/DevProviderVerifier.h"

#include "backend/server/ApiError.h"
#include "backend/server/Clock.h"

#include <cctype>

namespace backend {
namespace {

bool IsValidAccount(const std::string& account) {
    if (account.empty() || account.size() > 64) return false;
    // Unsigned, because isalnum is undefined for negative char values, which bytes above 127 can
    // be.
    for (unsigned char c : account) {
        if (!std::isalnum(c) && c != '_' && c != '.' && c != '-') return false;
    }
    return true;
}

} // namespace

DevProviderVerifier::DevProviderVerifier(std::string provider, TokenSigner signer)
    : m_provider(std::move(provider)), m_signer(std::move(signer)) {}

std::string DevProviderVerifier::TokenField(const std::string& provider) {
    if (provider == "playgames") return "serverAuthCode";
    if (provider == "facebook") return "accessToken";
    // The fallback serves unknown names too; only IsSocialProvider rejects those.
    return "idToken";
}

bool DevProviderVerifier::IsSocialProvider(const std::string& provider) {
    return provider == "playgames" || provider == "facebook" || provider == "apple";
}

std::string DevProviderVerifier::Issue(const TokenSigner& signer, const std::string& provider,
                                       const std::string& account, std::int64_t nowSeconds) {
    if (!IsSocialProvider(provider)) throw ApiError(404, "not-found", "unknown provider " + provider);
    if (!IsValidAccount(account)) {
        throw ApiError(400, "invalid-request", "\"account\" must be 1 to 64 of A-Z a-z 0-9 _ . -");
    }
    return signer.Sign({{"prv", provider}, {"acc", account}, {"iat", nowSeconds}, {"exp", nowSeconds + 3600}});
}

ProviderIdentity DevProviderVerifier::Verify(const nlohmann::json& credential) {
    std::string field = TokenField(m_provider);
    if (!credential.contains(field) || !credential[field].is_string()) {
        throw ApiError(400, "invalid-request", "the " + m_provider + " credential needs \"" + field + "\"");
    }
    auto claims = m_signer.Verify(credential[field].get<std::string>(), Clock::NowSeconds());
    // Comparing prv keeps a token issued for facebook from passing as an apple one. A missing acc
    // reads as null here and is refused.
    if (!claims || claims->value("prv", "") != m_provider || !(*claims)["acc"].is_string()) {
        throw ApiError(400, "invalid-credential", "the " + m_provider + " token is not valid");
    }
    std::string account = (*claims)["acc"];
    return ProviderIdentity{account, account, account + "@" + m_provider + ".dev"};
}

} // namespace backend
