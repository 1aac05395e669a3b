/*
 * Runs HTTP transfers on one worker thread with libcurl's multi interface. The calling thread
 * builds a Transfer in Start, queues it under m_mutex and wakes the worker; Run then takes the
 * queue, drives the sockets and finishes each request. After the hand-off the worker alone touches
 * the Transfer, while the caller shares just the HttpRequest and polls it. Failures to start also
 * come back as a finished request, so callers need no null check.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <map>

namespace engine {

namespace {
// A local static is initialised once even when several threads construct clients together, so
// curl's global setup is not repeated.
void InitCurlOnce() {
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialised;
}

// Speaks of transport alone: a 404 is still CURLE_OK and so None. A scheme refused by the protocol
// list in Start arrives as CURLE_UNSUPPORTED_PROTOCOL, hence BadUrl; too many redirects fall
// through to Other.
HttpTransportError Classify(CURLcode code) {
    switch (code) {
    case CURLE_OK: return HttpTransportError::None;
    case CURLE_COULDNT_CONNECT: return HttpTransportError::CouldNotConnect;
    case CURLE_OPERATION_TIMEDOUT: return HttpTransportError::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpTransportError::HostNotFound;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return HttpTransportError::BadUrl;
    default: return HttpTransportError::Other;
    }
}

// 2.5 gives 2500. Zero and negative values give 0, and so does a positive value under a
// millisecond, because the cast truncates.
long Milliseconds(float seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000.f) : 0; }
} // namespace

// Owns what one curl handle needs. Curl keeps raw pointers to this object and its errorBuffer, so
// it must stay at one address: it is passed around by unique_ptr and never copied.
struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The handle goes first because it still refers to the header list. It must already be off the
    // multi handle, which Run sees to.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    // Returning anything but the full byte count would make curl abort the transfer. The append
    // needs no lock, because Text() does not expose m_body until the request is done.
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
        static_cast<Transfer*>(self)->request->m_body.append(data, size * count);
        return size * count;
    }

    // Curl reports a total of 0 while the length is unknown, which Progress() shows as 0. A
    // non-zero return would abort the transfer.
    static int OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
        auto& request = *static_cast<Transfer*>(self)->request;
        request.m_expected.store(downloadTotal, std::memory_order_relaxed);
        request.m_received.store(downloaded, std::memory_order_relaxed);
        return 0;
    }

    // The error buffer has the more specific text, but curl does not fill it for every failure;
    // the generic text for the code stands in then.
    void Finish(CURLcode code) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        std::string text;
        if (code != CURLE_OK) text = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        request->Finish(Classify(code), std::move(text), status);
    }
};

HttpClient::HttpClient() {
    InitCurlOnce();
    m_multi = curl_multi_init();
    // Started last, since Run uses m_multi and the mutex at once.
    m_worker = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // The flag is set before the wake-up; the other way round the worker could wake, see no stop
    // and sleep in its poll again. The join must come before the cleanup, as the worker uses
    // m_multi until it returns.
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    m_worker.join();
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

// Names and values are escaped separately, so a '&' or '=' inside them cannot split a field: {"q",
// "a b&c"}, {"n", "1"} becomes q=a%20b%26c&n=1.
std::string HttpClient::EncodeForm(const FormFields& fields) {
    std::string body;
    auto append = [&body](const std::string& text) {
        char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
        if (escaped) body += escaped;
        curl_free(escaped);
    };
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        append(name);
        body += '=';
        append(value);
    }
    return body;
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, const HttpOptions& options) {
    return Start(url, nullptr, nullptr, options);
}

std::shared_ptr<HttpRequest> HttpClient::PostForm(const std::string& url, const FormFields& fields, const HttpOptions& options) {
    const std::string body = EncodeForm(fields);
    return Start(url, &body, nullptr, options);
}

std::shared_ptr<HttpRequest> HttpClient::PostJson(const std::string& url, const std::string& json, const HttpOptions& options) {
    return Start(url, &json, "Content-Type: application/json", options);
}

std::shared_ptr<HttpRequest> HttpClient::Start(const std::string& url, const std::string* formBody, const char* contentType,
                                               const HttpOptions& options) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::make_shared<HttpRequest>(url);
    // A second reference for the caller, since transfer is moved into the queue below.
    auto request = transfer->request;
    CURL* easy = transfer->easy = curl_easy_init();
    if (!easy) {
        request->Finish(HttpTransportError::Other, "cannot create a transfer", 0);
        return request;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Neither an address nor a redirect may reach files or other protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Without this curl may use signals for timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Lumivale/" LUMIVALE_VERSION);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (formBody) {
        // The size must be set before the body: curl copies that many bytes in the next call, and
        // would otherwise stop at the first zero byte. It has to copy, because PostForm's body is
        // gone once Start returns.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody->size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, formBody->c_str());
        // Servers that never answer "100 Continue" would otherwise cost a second per large form.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        if (contentType) transfer->headers = curl_slist_append(transfer->headers, contentType);
        // Curl does not copy the list, so the Transfer keeps it until the handle is cleaned up.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    }
    {
        std::lock_guard lock(m_mutex);
        // Checked under the same lock as the push, so nothing can enter the queue after the worker
        // has taken its last batch and leave a request that never finishes.
        if (m_stopping) {
            request->Finish(HttpTransportError::Cancelled, "the HTTP client has shut down", 0);
            return request;
        }
        m_incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    return request;
}

void HttpClient::Run() {
    auto* multi = static_cast<CURLM*>(m_multi);
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        bool stopping;
        {
            std::lock_guard lock(m_mutex);
            // Swapping keeps the lock short. The stop flag is read in the same locked section, so
            // every request queued before the stop is in this batch.
            incoming.swap(m_incoming);
            stopping = m_stopping;
        }
        for (auto& transfer : incoming) {
            curl_multi_add_handle(multi, transfer->easy);
            // std::move is only a cast here, so the key can still be read through transfer.
            active.emplace(transfer->easy, std::move(transfer));
        }
        // Comes after the batch has joined active, so that the loop at the end cancels those
        // requests too.
        if (stopping) break;

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            // Copied out first, because the message is no longer valid once its handle is removed.
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, easy);
            auto done = active.find(easy);
            done->second->Finish(result);
            // Destroys the Transfer and its handle, which is allowed now that the handle is off
            // the multi.
            active.erase(done);
        }
        // Wakes for socket activity, curl's own timers, or a new request or shutdown (curl_multi_wakeup).
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Handles leave the multi here; the Transfers are destroyed when active goes out of scope,
    // before the destructor cleans up the multi.
    for (auto& [easy, transfer] : active) {
        curl_multi_remove_handle(multi, easy);
        transfer->request->Finish(HttpTransportError::Cancelled, "the HTTP client shut down", 0);
    }
}

} // namespace engine
