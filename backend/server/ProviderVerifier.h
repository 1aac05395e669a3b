#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace backend {

// The provider account a credential proves.
struct ProviderIdentity {
    std::string providerUid;
    std::string displayName;
    std::string email;
};

// Checks one provider's credentials. Verify throws ApiError (invalid-credential) when the
// credential does not prove an account.
class ProviderVerifier {
public:
    virtual ~ProviderVerifier() = default;
    virtual ProviderIdentity Verify(const nlohmann::json& credential) = 0;
};

} // namespace backend
