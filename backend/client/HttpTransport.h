#pragma once

#include "backend/client/ClientResult.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace backend::client {

// Blocking HTTP requests over libcurl. One object per thread; it keeps its connection alive
// between requests.
class HttpTransport {
public:
    struct Reply {
        long status = 0;
        std::string body;
    };

    explicit HttpTransport(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Transport failures give status 0 and the reason as the body.
    Reply Send(const std::string& method, const std::string& url, const std::string& body,
               const std::vector<std::string>& headers = {});

    // The JSON answer of a request, or the error it carried.
    static Result<nlohmann::json> ToJson(const Reply& reply);
    static std::string Escape(const std::string& text);
    // Makes sure libcurl is set up once per process.
    static void InitializeOnce();

private:
    void* m_curl;
    std::chrono::milliseconds m_timeout;
};

} // namespace backend::client
