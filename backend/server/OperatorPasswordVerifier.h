#pragma once

#include "backend/server/ProviderVerifier.h"
#include "backend/store/Store.h"

#include <string>

namespace backend {

// E-mail and password sign-in for operators, checked against argon2id hashes in the store.
class OperatorPasswordVerifier : public ProviderVerifier {
public:
    explicit OperatorPasswordVerifier(Store& store);

    ProviderIdentity Verify(const nlohmann::json& credential) override;

private:
    Store& m_store;
};

} // namespace backend
