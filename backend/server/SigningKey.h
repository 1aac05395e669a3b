#pragma once

#include "backend/server/ServerSettings.h"
#include "backend/server/TokenSigner.h"

namespace backend {

// Where the token signing key comes from: the setting, or else a key file that a fresh server
// creates (owner-only) with a random key. Throws std::runtime_error when neither works.
class SigningKey {
public:
    static TokenSigner::Key Load(const ServerSettings& settings);

private:
    static TokenSigner::Key Decode(const std::string& base64, const std::string& where);
};

} // namespace backend
