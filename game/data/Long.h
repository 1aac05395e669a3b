#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

// A 64-bit counter kept masked in memory (re-masked with a fresh key on every write), so that the
// plain number never sits in memory for a scanner to find or patch. It reads and writes like an
// std::int64_t and travels in JSON as a plain integer.
class Long {
public:
    Long() { Set(0); }
    Long(std::int64_t value) { Set(value); }
    Long(const Long& other) { Set(other.Get()); }
    Long& operator=(const Long& other) {
        Set(other.Get());
        return *this;
    }
    Long& operator=(std::int64_t value) {
        Set(value);
        return *this;
    }

    std::int64_t Get() const { return static_cast<std::int64_t>(m_masked ^ m_key); }
    void Set(std::int64_t value);
    operator std::int64_t() const { return Get(); }

    Long& operator+=(std::int64_t delta) {
        Set(Get() + delta);
        return *this;
    }
    Long& operator-=(std::int64_t delta) {
        Set(Get() - delta);
        return *this;
    }

private:
    std::uint64_t m_key = 0;
    std::uint64_t m_masked = 0;
};

void to_json(nlohmann::json& j, const Long& value);
void from_json(const nlohmann::json& j, Long& value);
