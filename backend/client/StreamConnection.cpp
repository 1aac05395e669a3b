/*
 * Keeps one HTTP event stream open from a dedicated thread. Run loops: it asks for an ID token,
 * RunOnce makes one connection, and the Attempt it fills in decides whether to end, retry with a
 * fresh token, or pause and reconnect. Received bytes pass from OnData through Consume to the
 * event handler on that same thread, so the Attempt needs no lock. A stop request from another
 * thread goes through the atomic flag, with curl's wakeup for a running poll and the condition
 * variable for a pause.
 */
#include "backend/client/StreamConnection.h"

#include "backend/client/HttpTransport.h"

#include <curl/curl.h>

#include <algorithm>

namespace backend::client {

StreamConnection::StreamConnection(std::string url, Auth& auth, Handlers handlers)
    : m_url(std::move(url)), m_auth(auth), m_handlers(std::move(handlers)) {
    HttpTransport::InitializeOnce();
    m_multi = curl_multi_init();
    // Started last, because Run uses the multi handle created just above.
    m_thread = std::thread([this] { Run(); });
}

StreamConnection::~StreamConnection() {
    // The thread has to be joined before the multi handle is freed, since RunOnce may still be
    // polling it.
    Stop();
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

void StreamConnection::RequestStop() {
    m_stopping = true;
    // Unlike most curl multi calls, this one may be made from another thread. The flag is set
    // first, so the loop it wakes sees the stop.
    curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    m_wake.notify_all();
}

void StreamConnection::Stop() {
    RequestStop();
    if (m_thread.joinable()) m_thread.join();
}

// Returns true when the full duration passed and false when a stop was requested, on which Run
// leaves.
bool StreamConnection::Pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, duration, [this] { return m_stopping.load(); });
}

void StreamConnection::Run() {
    auto pause = std::chrono::milliseconds(kFirstPause);
    bool retriedToken = false;
    while (!m_stopping) {
        auto token = m_auth.IdToken(retriedToken);
        Attempt attempt;
        if (token.Ok()) {
            // A token error with status 0 skips both branches and leaves the Attempt untouched, so
            // it reaches the pause below and is retried.
            RunOnce(token.Value(), attempt);
        } else if (token.Error().status != 0) {
            m_handlers.onFatal(token.Error());
            return;
        }
        // A stop makes RunOnce return early with whatever status it had; leaving here keeps that
        // from being reported through onFatal.
        if (m_stopping) return;
        if (attempt.cancelled) {
            m_handlers.onFatal({403, attempt.cancelData.value("error", "permission-denied"),
                                attempt.cancelData.value("message", "access to the stream ended")});
            return;
        }
        // A second 401 without a `connected` event in between falls through to the next check and
        // is fatal.
        if (attempt.status == 401 && !retriedToken) {
            retriedToken = true;  // the token may have been revoked or gone stale: try a fresh one once
            continue;
        }
        // 429 (the account has all the streams it may have, some perhaps not yet seen to be gone)
        // passes: it is tried again after the pause, like a network failure.
        if (attempt.status >= 400 && attempt.status < 500 && attempt.status != 429) {
            HttpTransport::Reply reply{attempt.status, attempt.errorBody};
            m_handlers.onFatal(HttpTransport::ToJson(reply).Error());
            return;
        }
        // Only a `connected` event resets the pause and allows another token retry; a bare 200
        // does not.
        if (attempt.connected) {
            pause = std::chrono::milliseconds(kFirstPause);
            retriedToken = false;
        }
        if (!Pause(pause)) return;
        // The pauses run 250 ms, 500 ms, 1 s and so on up to 16 s; the next doubling, 32 s, is cut
        // to 30 s.
        pause = std::min<std::chrono::milliseconds>(pause * 2, kLongestPause);
    }
}

void StreamConnection::RunOnce(const std::string& token, Attempt& attempt) {
    CURL* curl = curl_easy_init();
    CURLM* multi = static_cast<CURLM*>(m_multi);
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/event-stream");
    std::string authorization = "Authorization: Bearer " + token;
    if (!token.empty()) headers = curl_slist_append(headers, authorization.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    // No total timeout is set, because a healthy stream has no end. Curl instead drops a transfer
    // that stays below 1 byte per second for kSilenceSeconds.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kSilenceSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    attempt.handle = curl;
    // OnData receives only `this` and finds the current attempt through this pointer, so it must
    // be set before the first perform.
    m_attempt = &attempt;
    curl_multi_add_handle(multi, curl);
    int running = 1;
    while (running && !m_stopping && !attempt.cancelled) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        // Sleeps until there is network activity, a wakeup or one second has passed; then the loop
        // checks its flags again.
        if (running) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Read before the cleanup frees the handle. It stays 0 when no response arrived, which Run
    // treats as a network failure.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &attempt.status);
    curl_multi_remove_handle(multi, curl);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    m_attempt = nullptr;
}

std::size_t StreamConnection::OnData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* stream = static_cast<StreamConnection*>(self);
    Attempt& attempt = *stream->m_attempt;
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(attempt.handle), CURLINFO_RESPONSE_CODE, &status);
    if (status == 200) {
        stream->Consume(attempt, data, size * count);
    } else if (attempt.errorBody.size() < 65536) {
        // The size is tested before the append, so the last chunk can carry the body past the
        // limit.
        attempt.errorBody.append(data, size * count);  // a refusal's JSON error
    }
    // Curl aborts the transfer if the callback returns anything but the full size, so ignored
    // bytes are counted as taken.
    return size * count;
}

void StreamConnection::Consume(Attempt& attempt, const char* data, std::size_t size) {
    attempt.pending.append(data, size);
    std::size_t end;
    // Chunks can break anywhere, so an unfinished block waits in `pending`. "event: put\nda"
    // dispatches nothing; once "ta: 1\n\n" follows, the block is complete and gives event `put`
    // with data 1.
    while ((end = attempt.pending.find("\n\n")) != std::string::npos) {
        std::string block = attempt.pending.substr(0, end);
        attempt.pending.erase(0, end + 2);
        std::string event;
        std::string data;
        std::size_t start = 0;
        while (start <= block.size()) {
            // The min turns "not found" into the end of the block, so the last line is read as
            // well; `start` then becomes size + 1 and ends the loop.
            std::size_t newline = std::min(block.find('\n', start), block.size());
            std::string line = block.substr(start, newline - start);
            if (line.rfind("event: ", 0) == 0) event = line.substr(7);
            if (line.rfind("data: ", 0) == 0) data = line.substr(6);
            start = newline + 1;
        }
        if (event.empty()) continue;  // keep-alive comments
        // Parsing without exceptions matters here, because this runs inside curl's C callback.
        // Data that is not JSON reaches onEvent as a discarded value.
        nlohmann::json parsed = nlohmann::json::parse(data, nullptr, false);
        if (event == "connected") attempt.connected = true;
        if (event == "cancel") {
            attempt.cancelled = true;
            attempt.cancelData = parsed.is_object() ? parsed : nlohmann::json::object();
            return;
        }
        m_handlers.onEvent(event, parsed);
    }
}

} // namespace backend::client
