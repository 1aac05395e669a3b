#pragma once

#include "backend/store/Store.h"

#include <string>

namespace backend {

// Operator accounts: e-mail and an argon2id password hash, made by the server's add-operator command.
class OperatorAccounts {
public:
    static constexpr std::size_t kMinPasswordLength = 10;

    // Creates the operator or sets its new password; returns true when it was created.
    // Throws std::invalid_argument for a malformed e-mail or a short password.
    static bool Add(Store& store, const std::string& email, const std::string& password);
    static std::string NormalizeEmail(const std::string& email);
    static std::string HashPassword(const std::string& password);
};

} // namespace backend
