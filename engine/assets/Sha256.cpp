/*
 * Computes SHA-256 with libsodium, in one call for bytes in memory and in 64 KiB pieces for a
 * file, so that a large file is never held whole. Both end in Hex.
 */
#include "engine/assets/Sha256.h"

#include <sodium.h>

#include <array>
#include <fstream>

namespace engine {

namespace {
std::string Hex(const unsigned char* digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(crypto_hash_sha256_BYTES * 2, '0');
    for (std::size_t i = 0; i < crypto_hash_sha256_BYTES; ++i) {
        // The high half of the byte comes first: 0xAF becomes "af".
        text[2 * i] = kDigits[digest[i] >> 4];
        text[2 * i + 1] = kDigits[digest[i] & 0xF];
    }
    return text;
}
} // namespace

std::string Sha256Hex(std::string_view bytes) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return Hex(digest.data());
}

std::optional<std::string> Sha256HexOfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::array<char, 64 * 1024> buffer{};
    while (in) {
        in.read(buffer.data(), buffer.size());
        // The last read is usually short, so gcount() decides what is hashed: 100000 bytes come as
        // 65536 and 34464.
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                  static_cast<unsigned long long>(in.gcount()));
    }
    // Reaching the end also stops the loop; only bad() marks a real read error.
    if (in.bad()) return std::nullopt;
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&state, digest.data());
    return Hex(digest.data());
}

} // namespace engine
