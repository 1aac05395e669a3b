#pragma once

#include "backend/server/AuthContext.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace backend {

// ID tokens whose signature has been checked, with what they carry, so that a client's every
// request does not check the same signature again. Only the signature check is saved: the
// token's expiry and its session are checked at every use. Bounded: past its size it starts over.
class TokenCache {
public:
    explicit TokenCache(std::size_t capacity = 100000) : m_capacity(capacity) {}

    // The token's account while it has not expired.
    std::optional<AuthContext> Find(std::string_view token, std::int64_t nowSeconds) const;
    void Remember(std::string_view token, const AuthContext& auth, std::int64_t expiresAt);

private:
    struct Entry {
        AuthContext auth;
        std::int64_t expiresAt = 0;
    };

    // Looks tokens up without copying them.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> m_entries;
};

} // namespace backend
