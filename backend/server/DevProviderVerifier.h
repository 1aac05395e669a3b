#pragma once

#include "backend/server/ProviderVerifier.h"
#include "backend/server/TokenSigner.h"

#include <string>

namespace backend {

// The development provider: the server itself issues provider tokens for named test accounts,
// so every sign-in path can be exercised without the real providers. Only on when configured.
class DevProviderVerifier : public ProviderVerifier {
public:
    DevProviderVerifier(std::string provider, TokenSigner signer);

    ProviderIdentity Verify(const nlohmann::json& credential) override;

    // The credential field that carries the provider's token ("serverAuthCode", "accessToken", "idToken").
    static std::string TokenField(const std::string& provider);
    static bool IsSocialProvider(const std::string& provider);
    // A provider token for `account` (checked: 1-64 of A-Z a-z 0-9 _ . -); throws ApiError when bad.
    static std::string Issue(const TokenSigner& signer, const std::string& provider, const std::string& account,
                             std::int64_t nowSeconds);

private:
    std::string m_provider;
    TokenSigner m_signer;
};

} // namespace backend
