#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// Signs and checks compact JWTs (HS256) with one 32-byte key.
class TokenSigner {
public:
    using Key = std::array<unsigned char, 32>;

    explicit TokenSigner(const Key& key);
    // A signer whose key is derived from this one for another purpose, so tokens of one purpose
    // never verify as tokens of another.
    TokenSigner Derive(std::string_view purpose) const;

    std::string Sign(const nlohmann::json& claims) const;
    // The claims when the signature holds and "exp" (seconds) lies after nowSeconds.
    std::optional<nlohmann::json> Verify(std::string_view token, std::int64_t nowSeconds) const;

    static std::string Base64Url(std::string_view bytes);
    static std::optional<std::string> FromBase64Url(std::string_view text);

private:
    Key m_key;
};

} // namespace backend
