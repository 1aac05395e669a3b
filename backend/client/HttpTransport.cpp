/*
 * Runs blocking requests on one reused curl handle and turns the answers into results. Send
 * gathers status and body, and ToJson maps that reply to parsed JSON or a ClientError. The handle
 * carries the options of the current request, so two threads must not use one object at the same
 * time.
 */
#include "backend/client/HttpTransport.h"

#include <curl/curl.h>

#include <mutex>

namespace backend::client {
namespace {

// curl may call this several times for one answer, hence the append. Returning a count other than
// the one given would abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

} // namespace

void HttpTransport::InitializeOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpTransport::HttpTransport(std::chrono::milliseconds timeout) : m_curl(nullptr), m_timeout(timeout) {
    InitializeOnce();
    m_curl = curl_easy_init();
}

HttpTransport::~HttpTransport() { curl_easy_cleanup(static_cast<CURL*>(m_curl)); }

std::string HttpTransport::Escape(const std::string& text) {
    InitializeOnce();
    char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
    std::string result = escaped ? escaped : "";
    curl_free(escaped);
    return result;
}

HttpTransport::Reply HttpTransport::Send(const std::string& method, const std::string& url, const std::string& body,
                                         const std::vector<std::string>& headers) {
    CURL* curl = static_cast<CURL*>(m_curl);
    Reply reply;
    if (!curl) {
        reply.body = "libcurl could not start";
        return reply;
    }
    // Clears the previous request's options but keeps open connections for reuse.
    curl_easy_reset(curl);
    curl_slist* list = nullptr;
    for (const auto& header : headers) list = curl_slist_append(list, header.c_str());
    if (!body.empty()) list = curl_slist_append(list, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    // Keeps libcurl from using signals for timeouts, which do not mix well with threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    if (method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // curl keeps this pointer, not a copy; body outlives the blocking call, so it stays valid.
        // The option selects a POST, which goes out under the method name set above.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(list);
    if (result != CURLE_OK) {
        reply.status = 0;
        // Replaces whatever part of the body had already arrived.
        reply.body = curl_easy_strerror(result);
        return reply;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

Result<nlohmann::json> HttpTransport::ToJson(const Reply& reply) {
    if (reply.status == 0) return Result<nlohmann::json>::Failure({0, "network", reply.body});
    // With false, bad JSON gives a discarded value instead of an exception, so a plain-text error
    // body can still be reported below.
    auto json = nlohmann::json::parse(reply.body, nullptr, false);
    if (reply.status >= 200 && reply.status < 300) {
        if (json.is_discarded()) return Result<nlohmann::json>::Failure({static_cast<int>(reply.status), "invalid-answer", "the server's answer is not JSON"});
        return Result<nlohmann::json>::Success(std::move(json));
    }
    // Defaults for a body without these fields: a plain-text 404 gives the code "http-404" and the
    // text as the message.
    ClientError error{static_cast<int>(reply.status), "http-" + std::to_string(reply.status), reply.body};
    if (json.is_object()) {
        error.code = json.value("error", error.code);
        error.message = json.value("message", error.message);
    }
    return Result<nlohmann::json>::Failure(std::move(error));
}

} // namespace backend::client
