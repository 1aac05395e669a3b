/*
 * Checks an operator's e-mail and password against the stored hash and returns the normalized
 * e-mail as all three parts of the identity.
 */
#include "backend/server/OperatorPasswordVerifier.h"

#include "backend/server/ApiError.h"
#include "backend/server/OperatorAccounts.h"

#include <sodium.h>


namespace backend {

OperatorPasswordVerifier::OperatorPasswordVerifier(Store& store) : m_store(store) {}

ProviderIdentity OperatorPasswordVerifier::Verify(const nlohmann::json& credential) {
    if (!credential.contains("email") || !credential["email"].is_string() || !credential.contains("password") ||
        !credential["password"].is_string()) {
        throw ApiError(400, "invalid-request", "the password credential needs \"email\" and \"password\"");
    }
    // The same normalization as in OperatorAccounts::Add, or an address typed with capitals would
    // miss its record.
    std::string email = OperatorAccounts::NormalizeEmail(credential["email"]);
    std::string password = credential["password"];
    auto op = m_store.FindOperator(email);
    // Zero means a match; the salt and cost are read from the stored text.
    if (!op || crypto_pwhash_argon2id_str_verify(op->passwordHash.c_str(), password.data(), password.size()) != 0) {
        throw ApiError(401, "wrong-password", "the e-mail address or the password is wrong");
    }
    return ProviderIdentity{email, email, email};
}

} // namespace backend
