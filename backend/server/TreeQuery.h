#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace backend {

// An ordered, filtered read of a node's children: orderBy with equalTo/startAt/endAt and
// limitToFirst/limitToLast, as given in the query string.
class TreeQuery {
public:
    // Reads the query parameters; nullopt when none of them is present. Throws ApiError
    // (invalid-query) for values that are not JSON or combinations that make no sense.
    static std::optional<TreeQuery> FromParameters(const std::map<std::string, std::string>& parameters);

    // The matching children of `value` as an object.
    nlohmann::json Apply(const nlohmann::json& value) const;

    // null < false < true < numbers < strings < objects.
    static int Compare(const nlohmann::json& a, const nlohmann::json& b);
    // The value at a relative path inside `value` (null when absent).
    static nlohmann::json ValueAt(const nlohmann::json& value, const std::string& relativePath);

private:
    enum class Order { Key, Value, Child };
    Order m_order = Order::Child;
    std::string m_child;
    std::optional<nlohmann::json> m_equalTo, m_startAt, m_endAt;
    std::optional<std::size_t> m_limitToFirst, m_limitToLast;
};

} // namespace backend
