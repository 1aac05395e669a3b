/*
 * Keeps two copies of a JSON configuration: the one last downloaded and the one the getters read.
 * Fetch sends its request on the worker thread and fills only the first; Activate copies that into
 * the second. One mutex guards both copies and the fetch time, and it is not held during the
 * request, so getters do not wait for the network.
 */
#include "backend/client/RemoteConfig.h"

#include <charconv>

namespace backend::client {

RemoteConfig::RemoteConfig(std::string baseUrl, TaskRunner& worker, HttpTransport& workerHttp)
    : m_baseUrl(std::move(baseUrl)), m_worker(worker), m_workerHttp(workerHttp) {}

void RemoteConfig::Fetch(std::chrono::seconds cacheAge, Callback<Nothing> done) {
    m_worker.Post([this, cacheAge, done] {
        {
            std::lock_guard lock(m_mutex);
            // m_fetchedAt moves only when a fetch succeeds, so a failure does not delay the next
            // try. With a cacheAge of 60 s, a call 59 s after a success reports success without a
            // request.
            if (m_fetchedAt && cacheAge.count() > 0 && std::chrono::steady_clock::now() - *m_fetchedAt < cacheAge) {
                if (done) done(Result<Nothing>::Success({}));
                return;
            }
        }
        auto answer = HttpTransport::ToJson(m_workerHttp.Send("GET", m_baseUrl + "/config", ""));
        if (answer.Ok() && answer.Value().is_object()) {
            std::lock_guard lock(m_mutex);
            m_fetched = answer.Value();
            m_fetchedAt = std::chrono::steady_clock::now();
        }
        if (!done) return;
        if (!answer.Ok()) return done(Result<Nothing>::Failure(answer.Error()));
        done(Result<Nothing>::Success({}));
    });
}

bool RemoteConfig::Activate() {
    std::lock_guard lock(m_mutex);
    if (!m_fetched || *m_fetched == m_active) return false;
    m_active = *m_fetched;
    return true;
}

std::string RemoteConfig::GetString(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    auto found = m_active.find(key);
    if (found == m_active.end() || found->is_null()) return {};
    return found->is_string() ? found->get<std::string>() : found->dump();
}

std::int64_t RemoteConfig::GetInt(const std::string& key) const {
    std::string text = GetString(key);
    std::int64_t value = 0;
    // The whole text must be consumed: "42" gives 42, while "42px", "4.5" and "" give 0.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

nlohmann::json RemoteConfig::All() const {
    std::lock_guard lock(m_mutex);
    return m_active;
}

} // namespace backend::client
