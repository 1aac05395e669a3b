/*
 * Declares a small HTTP client for tests and the reply it returns. The verb helpers all go through
 * Request, with JSON values serialized on the way out, and the reply parses its body only when
 * asked.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace backend::test {

struct HttpReply {
    int status = 0;
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case

    // Parses anew on each call; a body that is not JSON gives a discarded value instead of an
    // exception.
    nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
    // Needs a JSON object as the body: value() throws on other types, including the discarded
    // result of a failed parse. An object without "error" gives an empty string.
    std::string ErrorCode() const { return Json().value("error", ""); }
};

// A plain blocking HTTP/1.1 client, one connection per request.
class TestHttp {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    explicit TestHttp(const std::string& baseUrl);

    // The body is sent as given, so malformed JSON can be tested here but not through the helpers
    // below.
    HttpReply Request(const std::string& method, const std::string& target, const std::string& body = "",
                      const Headers& headers = {}) const;
    HttpReply Get(const std::string& target) const { return Request("GET", target); }
    // dump() writes JSON text, so the string abc is sent with its quotes, as five bytes.
    HttpReply Put(const std::string& target, const nlohmann::json& value) const { return Request("PUT", target, value.dump()); }
    HttpReply Patch(const std::string& target, const nlohmann::json& value) const { return Request("PATCH", target, value.dump()); }
    HttpReply Post(const std::string& target, const nlohmann::json& value) const { return Request("POST", target, value.dump()); }
    HttpReply Delete(const std::string& target) const { return Request("DELETE", target); }

    const std::string& Host() const { return m_host; }
    // Kept as text because the resolver takes it that way; RawConnection converts it to a number.
    const std::string& Port() const { return m_port; }

private:
    std::string m_host;
    std::string m_port;
};

// "/db/<path>.json?auth=<token>" with the extra query appended.
std::string DbTarget(const std::string& path, const std::string& token, const std::string& extraQuery = "");

} // namespace backend::test
