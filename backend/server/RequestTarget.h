#pragma once

#include <map>
#include <string>
#include <string_view>

namespace backend {

// A request target split into its (still encoded) path and its decoded query parameters.
struct RequestTarget {
    std::string path;
    std::map<std::string, std::string> query;

    // Throws ApiError (invalid-request) for a malformed query.
    static RequestTarget Parse(std::string_view target);
    std::string Parameter(const std::string& name) const;
};

} // namespace backend
