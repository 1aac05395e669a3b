#pragma once

#include <cstdint>
#include <string>

// A remote configuration value as text and as a whole number. A key never fetched reads "" and 0.
struct RemoteConfigValue {
    std::string stringValue;
    std::int64_t longValue = 0;

    const std::string& StringValue() const { return stringValue; }
    std::int64_t LongValue() const { return longValue; }
};
