/*
 * Creates operators and sets their passwords. Add normalizes and checks the e-mail, checks the
 * password length, then stores the address with a fresh hash.
 */
#include "backend/server/OperatorAccounts.h"

#include "backend/server/RandomText.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace backend {

std::string OperatorAccounts::NormalizeEmail(const std::string& email) {
    std::string normal = email;
    // Taking unsigned char matters: tolower is undefined for negative values, which a plain char
    // may give for non-ASCII bytes.
    std::transform(normal.begin(), normal.end(), normal.begin(), [](unsigned char c) { return std::tolower(c); });
    return normal;
}

std::string OperatorAccounts::HashPassword(const std::string& password) {
    char hash[crypto_pwhash_argon2id_STRBYTES];
    if (crypto_pwhash_argon2id_str(hash, password.data(), password.size(), crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                                   crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("out of memory while hashing the password");
    }
    // The text is zero-terminated and holds the salt and cost settings beside the hash, so
    // checking a password needs no other field.
    return hash;
}

bool OperatorAccounts::Add(Store& store, const std::string& email, const std::string& password) {
    std::string normal = NormalizeEmail(email);
    std::size_t at = normal.find('@');
    bool hasSpace = std::any_of(normal.begin(), normal.end(), [](unsigned char c) { return std::isspace(c) || c < 0x20; });
    // "a@b" passes; "@b" and "a@" do not.
    if (at == std::string::npos || at == 0 || at + 1 == normal.size() || hasSpace || normal.size() > 254) {
        throw std::invalid_argument("\"" + email + "\" is not an e-mail address");
    }
    if (password.size() < kMinPasswordLength) {
        throw std::invalid_argument("the password must have at least " + std::to_string(kMinPasswordLength) + " characters");
    }
    // Must precede the random id and the hash below. A repeated call returns 1, so just negative
    // results are failures.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    return store.PutOperator(OperatorRecord{RandomText::Make(28), normal, HashPassword(password)});
}

} // namespace backend
