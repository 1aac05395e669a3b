/*
 * Filters, sorts and cuts the children of a JSON value as request parameters ask. FromParameters
 * checks the parameters and builds the query. Apply then works out an order value for each child,
 * drops those outside the bounds, sorts the rest and keeps the first or last few. Compare serves
 * both the bounds and the sort, so the two cannot disagree.
 */
#include "backend/server/TreeQuery.h"

#include "backend/server/ApiError.h"
#include "backend/server/TreeInput.h"
#include "backend/store/TreePath.h"

#include <algorithm>
#include <charconv>

namespace backend {
namespace {

// Place of a value's type in the order null, false, true, numbers, strings, then objects and
// arrays. False and true have ranks of their own, so Compare needs no case for them.
int Rank(const nlohmann::json& value) {
    if (value.is_null()) return 0;
    if (value.is_boolean()) return value.get<bool>() ? 2 : 1;
    if (value.is_number()) return 3;
    if (value.is_string()) return 4;
    return 5;
}

nlohmann::json ParseValue(const std::string& name, const std::string& text) {
    auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded() || value.is_object() || value.is_array()) {
        throw ApiError(400, "invalid-query", name + " must be a JSON string, number, boolean or null");
    }
    return value;
}

std::size_t ParseLimit(const std::string& name, const std::string& text) {
    std::size_t limit = 0;
    // An unsigned from_chars takes no sign or blank and reports overflow; the end test refuses
    // trailing text such as 10x.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (error != std::errc() || end != text.data() + text.size() || limit == 0) {
        throw ApiError(400, "invalid-query", name + " must be a positive integer");
    }
    return limit;
}

} // namespace

std::optional<TreeQuery> TreeQuery::FromParameters(const std::map<std::string, std::string>& parameters) {
    static const char* kNames[] = {"orderBy", "equalTo", "startAt", "endAt", "limitToFirst", "limitToLast"};
    if (std::none_of(std::begin(kNames), std::end(kNames), [&](const char* name) { return parameters.count(name); })) {
        return std::nullopt;
    }
    auto orderBy = parameters.find("orderBy");
    if (orderBy == parameters.end()) throw ApiError(400, "invalid-query", "a query needs orderBy");
    // The parameter is itself JSON, so the quotes belong to it: "name" passes, a bare name does
    // not parse.
    auto order = nlohmann::json::parse(orderBy->second, nullptr, false);
    if (!order.is_string()) throw ApiError(400, "invalid-query", "orderBy must be a JSON string such as \"name\"");

    TreeQuery query;
    std::string by = order;
    if (by == "$key") {
        query.m_order = Order::Key;
    } else if (by == "$value") {
        query.m_order = Order::Value;
    } else {
        // Any other string is a child path. The error is thrown anew so that the client gets
        // invalid-query rather than invalid-key.
        try {
            query.m_child = TreeInput::CheckRelativePath(by);
        } catch (const ApiError& error) {
            throw ApiError(400, "invalid-query", std::string("orderBy: ") + error.what());
        }
    }
    auto optionalValue = [&](const char* name) -> std::optional<nlohmann::json> {
        auto found = parameters.find(name);
        if (found == parameters.end()) return std::nullopt;
        return ParseValue(name, found->second);
    };
    query.m_equalTo = optionalValue("equalTo");
    query.m_startAt = optionalValue("startAt");
    query.m_endAt = optionalValue("endAt");
    if (query.m_equalTo && (query.m_startAt || query.m_endAt)) {
        throw ApiError(400, "invalid-query", "equalTo cannot be combined with startAt or endAt");
    }
    if (auto first = parameters.find("limitToFirst"); first != parameters.end()) {
        query.m_limitToFirst = ParseLimit("limitToFirst", first->second);
    }
    if (auto last = parameters.find("limitToLast"); last != parameters.end()) {
        query.m_limitToLast = ParseLimit("limitToLast", last->second);
    }
    if (query.m_limitToFirst && query.m_limitToLast) {
        throw ApiError(400, "invalid-query", "limitToFirst and limitToLast cannot be combined");
    }
    return query;
}

int TreeQuery::Compare(const nlohmann::json& a, const nlohmann::json& b) {
    int rankA = Rank(a), rankB = Rank(b);
    if (rankA != rankB) return rankA < rankB ? -1 : 1;
    if (rankA == 3) {
        // Integers and fractions meet as doubles, so 2 and 2.0 are equal.
        double x = a.get<double>(), y = b.get<double>();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (rankA == 4) {
        int order = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    // Equal rank settles it for null and booleans. Two objects or arrays count as equal too, which
    // leaves their order in Apply to the keys.
    return 0;
}

// A step that leads nowhere gives null, the lowest rank: such a child sorts first, passes an endAt
// of 5 and fails a startAt of 0.
nlohmann::json TreeQuery::ValueAt(const nlohmann::json& value, const std::string& relativePath) {
    const nlohmann::json* node = &value;
    for (const auto& key : TreePath::Split(relativePath)) {
        if (node->is_object()) {
            auto found = node->find(key);
            if (found == node->end()) return nullptr;
            node = &*found;
        } else if (node->is_array()) {
            std::size_t index = 0;
            // The whole key must be an index within range: in an array of 2, the key 1 works,
            // while 1x and 2 give null.
            auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
            if (error != std::errc() || end != key.data() + key.size() || index >= node->size()) return nullptr;
            node = &(*node)[index];
        } else {
            return nullptr;
        }
    }
    return *node;
}

nlohmann::json TreeQuery::Apply(const nlohmann::json& value) const {
    struct Entry {
        std::string key;
        const nlohmann::json* child;
        nlohmann::json orderValue;
    };
    std::vector<Entry> entries;
    auto consider = [&](const std::string& key, const nlohmann::json& child) {
        // By key, the order value is a string, so an equalTo of 5 matches nothing while "5" can.
        nlohmann::json orderValue = m_order == Order::Key     ? nlohmann::json(key)
                                    : m_order == Order::Value ? child
                                                              : ValueAt(child, m_child);
        if (m_equalTo && Compare(orderValue, *m_equalTo) != 0) return;
        if (m_startAt && Compare(orderValue, *m_startAt) < 0) return;
        if (m_endAt && Compare(orderValue, *m_endAt) > 0) return;
        entries.push_back({key, &child, std::move(orderValue)});
    };
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) consider(key, child);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Nulls in an array are gaps, not children.
            if (!value[i].is_null()) consider(std::to_string(i), value[i]);
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        int order = Compare(a.orderValue, b.orderValue);
        // Keys break ties, so what a limit keeps is always the same. They compare as text: 10
        // comes before 9.
        return order != 0 ? order < 0 : a.key < b.key;
    });
    std::size_t begin = 0, end = entries.size();
    // With 5 entries, a limitToFirst of 2 keeps entries 0 and 1; a limitToLast of 2 moves begin to
    // 3 and keeps 3 and 4.
    if (m_limitToFirst) end = std::min(end, *m_limitToFirst);
    if (m_limitToLast && end > *m_limitToLast) begin = end - *m_limitToLast;
    nlohmann::json result = nlohmann::json::object();
    // The JSON object holds its members by key, so the sort decides which children are kept, not
    // the order they come back in.
    for (std::size_t i = begin; i < end; ++i) result[entries[i].key] = *entries[i].child;
    return result;
}

} // namespace backend
