#pragma once

#include "engine/core/Event.h"
#include "engine/net/HttpClient.h"
#include "engine/web/WebHistory.h"
#include "engine/web/WebMessage.h"
#include "engine/web/WebPage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// How a page load ended.
struct WebLoadResult {
    std::string url;
    bool succeeded = false;
    long statusCode = 0;  // 0 when no response came
    std::string error;    // why it failed, readable; empty on success
};

// The part of a web view that is not drawn: fetches pages with the HTTP client, reads them into
// text, keeps the history and turns links of the message scheme into messages. Events are raised
// from Poll, which the owner calls once a frame; a failed load still finishes, with an error page.
class WebBrowser {
public:
    explicit WebBrowser(HttpClient& client = HttpClient::Shared());

    // "lumivale": links to "lumivale://…" are messages to the game, never loaded.
    std::string messageScheme = "lumivale";

    // Goes to an address (a new history entry). A load still running is dropped.
    void Load(const std::string& address);
    // Follows a link of the page shown: relative addresses count from the page's address.
    void Follow(const std::string& href);
    void GoBack();
    void GoForward();
    void Reload();
    bool CanGoBack() const { return m_history.CanGoBack(); }
    bool CanGoForward() const { return m_history.CanGoForward(); }

    bool IsLoading() const { return m_request != nullptr; }
    // The address being loaded or shown.
    const std::string& Url() const { return m_url; }
    // The page last finished, or the error page of a failed load.
    const WebPage& Page() const { return m_page; }
    // Grows whenever Page changes or a load starts.
    std::uint64_t Version() const { return m_version; }

    // Finishes what is done and raises the events.
    void Poll();

    Event<const std::string&> onPageStarted;
    Event<const WebLoadResult&> onPageFinished;
    Event<const WebMessage&> onMessageReceived;

private:
    // Fetches `address` without touching the history.
    void Start(const std::string& address);
    void Fail(WebLoadResult result, const std::string& advice);

    HttpClient& m_client;
    WebHistory m_history;
    std::shared_ptr<HttpRequest> m_request;
    std::string m_url;
    WebPage m_page;
    std::uint64_t m_version = 0;
    std::vector<WebMessage> m_messages;
    std::vector<WebLoadResult> m_finished;  // raised at the next Poll
};

} // namespace engine
