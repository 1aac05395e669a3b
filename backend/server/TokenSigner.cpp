/*
 * Builds and checks tokens of three base64url parts joined by dots: the header, the claims, and an
 * HMAC-SHA256 over the text of the first two. Sign and Verify share the key and the header, so a
 * token verifies only under the key that signed it.
 */
#include "backend/server/TokenSigner.h"

#include <sodium.h>

namespace backend {
namespace {
const std::string kHeader = R"({"alg":"HS256","typ":"JWT"})";
}

TokenSigner::TokenSigner(const Key& key) : m_key(key) {}

// A keyed hash of the purpose: the same key and purpose give the same signer after a restart,
// without the derived key being stored.
TokenSigner TokenSigner::Derive(std::string_view purpose) const {
    Key derived{};
    crypto_generichash(derived.data(), derived.size(), reinterpret_cast<const unsigned char*>(purpose.data()),
                       purpose.size(), m_key.data(), m_key.size());
    return TokenSigner(derived);
}

std::string TokenSigner::Base64Url(std::string_view bytes) {
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}

std::optional<std::string> TokenSigner::FromBase64Url(std::string_view text) {
    // Decoded bytes never outnumber the characters, so this is room enough until length cuts it.
    std::string bytes(text.size(), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                          nullptr, &length, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

std::string TokenSigner::Sign(const nlohmann::json& claims) const {
    std::string signingInput = Base64Url(kHeader) + "." + Base64Url(claims.dump());
    std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
    crypto_auth_hmacsha256(mac.data(), reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(),
                           m_key.data());
    return signingInput + "." + Base64Url(std::string_view(reinterpret_cast<const char*>(mac.data()), mac.size()));
}

std::optional<nlohmann::json> TokenSigner::Verify(std::string_view token, std::int64_t nowSeconds) const {
    std::size_t first = token.find('.');
    // npos is carried through, since adding 1 to it would start the search at 0 again.
    std::size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    std::string_view signingInput = token.substr(0, second);
    auto mac = FromBase64Url(token.substr(second + 1));
    auto header = FromBase64Url(token.substr(0, first));
    // Only the exact header that Sign writes is accepted, so a token cannot choose another
    // algorithm. The size is tested because the verify call reads a full 32 bytes.
    if (!mac || mac->size() != crypto_auth_hmacsha256_BYTES || !header || *header != kHeader) return std::nullopt;
    if (crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(mac->data()),
                                      reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(),
                                      m_key.data()) != 0) {
        return std::nullopt;
    }
    auto payload = FromBase64Url(token.substr(first + 1, second - first - 1));
    if (!payload) return std::nullopt;
    // Parsing without exceptions gives a discarded value for bad JSON, which the is_object test
    // refuses.
    auto claims = nlohmann::json::parse(*payload, nullptr, false);
    if (!claims.is_object() || !claims.contains("exp") || !claims["exp"].is_number_integer()) return std::nullopt;
    // Equal counts as expired: an exp of 1000 holds at 999 and fails at 1000.
    if (claims["exp"].get<std::int64_t>() <= nowSeconds) return std::nullopt;
    return claims;
}

} // namespace backend
