/*
 * Masks a counter by XOR with a random key and converts it to and from JSON as a plain number.
 */
#include "game/data/Long.h"

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// The keys only hide the number; they are no secret that needs a secure source.
std::uint64_t NextKey() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return generator();
}

} // namespace

void Long::Set(std::int64_t value) {
    m_key = NextKey();
    // XOR undoes itself: value 5 with key 3 stores 6, and 6 ^ 3 gives 5 again.
    m_masked = static_cast<std::uint64_t>(value) ^ m_key;
}

void to_json(nlohmann::json& j, const Long& value) { j = value.Get(); }

void from_json(const nlohmann::json& j, Long& value) {
    if (j.is_number_integer()) return value.Set(j.get<std::int64_t>());
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Takes 3.0 but not 3.5 or NaN; the bound keeps the cast within the 64-bit range.
        if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return value.Set(static_cast<std::int64_t>(d));
    }
    throw std::invalid_argument(std::string("expected a whole number, got ") + j.type_name());
}
