#pragma once

#include "engine/net/HttpRequest.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpOptions {
    float timeoutSeconds = 30.f;         // the whole exchange; 0 for no limit (large downloads)
    float connectTimeoutSeconds = 10.f;
};

// Asynchronous HTTP over libcurl: requests run on one worker thread and are polled for completion.
// Only http and https are spoken, redirects included.
class HttpClient {
public:
    HttpClient();
    // Pending requests end as Cancelled.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client the game's own requests go through.
    static HttpClient& Shared();

    std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options = {});
    // A form POST: the fields, in order, url-encoded as application/x-www-form-urlencoded.
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const FormFields& fields, const HttpOptions& options = {});

    // A POST of a JSON document.
    std::shared_ptr<HttpRequest> PostJson(const std::string& url, const std::string& json, const HttpOptions& options = {});
    static std::string EncodeForm(const FormFields& fields);

private:
    struct Transfer;
    // A GET when formBody is null, otherwise a POST of that body (a form unless contentType says otherwise).
    std::shared_ptr<HttpRequest> Start(const std::string& url, const std::string* formBody, const char* contentType,
                                       const HttpOptions& options);
    void Run();

    void* m_multi = nullptr;  // CURLM*, touched only by the worker after construction
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Transfer>> m_incoming;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace engine
