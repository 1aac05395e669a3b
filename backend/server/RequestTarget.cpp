/*
 * Splits a target at its first '?': "/db/a.json?auth=x" becomes the path "/db/a.json" and the
 * parameter auth with the value "x".
 */
#include "backend/server/RequestTarget.h"

#include "backend/server/ApiError.h"
#include "backend/server/UrlCoding.h"

namespace backend {

RequestTarget RequestTarget::Parse(std::string_view target) {
    RequestTarget parsed;
    std::size_t question = target.find('?');
    parsed.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) {
        auto fields = UrlCoding::ParseFields(target.substr(question + 1), false);
        if (!fields) throw ApiError(400, "invalid-request", "the query string holds a malformed escape");
        parsed.query = std::move(*fields);
    }
    return parsed;
}

std::string RequestTarget::Parameter(const std::string& name) const {
    // An absent parameter and an empty one look alike here; callers that must tell them apart ask
    // query.count.
    auto found = query.find(name);
    return found == query.end() ? std::string() : found->second;
}

} // namespace backend
