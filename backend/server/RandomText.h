#pragma once

#include <string>
#include <string_view>

namespace backend {

// Unpredictable identifiers and secrets from the system's secure generator (libsodium).
class RandomText {
public:
    static constexpr std::string_view kAlphanumeric =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

    static std::string Make(std::size_t length, std::string_view alphabet = kAlphanumeric);
};

} // namespace backend
