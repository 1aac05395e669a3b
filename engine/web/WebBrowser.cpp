/*
 * Loads one page at a time. Load, Follow and the history moves lead to Start, which begins a
 * request, and the owner's regular Poll picks up the answer, turns it into a page and raises the
 * queued events. Failures take the same road: Fail builds an error page and queues a result, so a
 * caller hears of them from Poll too. The version grows at each start and each finish, which lets
 * an owner notice changes by comparing numbers.
 */
#include "engine/web/WebBrowser.h"

#include "engine/core/Log.h"
#include "engine/web/HtmlToText.h"
#include "engine/web/WebAddress.h"

namespace engine {

namespace {

std::string TransportMessage(const HttpRequest& request) {
    switch (request.TransportError()) {
    case HttpTransportError::CouldNotConnect: return "Could not connect to the server.";
    case HttpTransportError::Timeout: return "The server took too long to answer.";
    case HttpTransportError::HostNotFound: return "The server could not be found.";
    case HttpTransportError::BadUrl: return "This address cannot be opened here.";
    case HttpTransportError::Cancelled: return "Loading was cancelled.";
    case HttpTransportError::Other:
    case HttpTransportError::None: break;
    }
    return "The page could not be loaded (" + request.ErrorText() + ").";
}

} // namespace

// The client is kept by reference and must outlive the browser.
WebBrowser::WebBrowser(HttpClient& client) : m_client(client) {}

void WebBrowser::Load(const std::string& address) {
    // A message is only queued: address, page, history and any running load stay as they are.
    if (auto message = WebMessage::Parse(address, messageScheme)) {
        m_messages.push_back(std::move(*message));
        return;
    }
    m_history.Visit(address);
    Start(address);
}

void WebBrowser::Follow(const std::string& href) {
    // Checked before resolving, so a message keeps the form it has in the link.
    if (WebMessage::Parse(href, messageScheme)) return Load(href);
    std::string address = WebAddress::Resolve(m_url, href);
    Load(address.empty() ? href : address);
}

void WebBrowser::GoBack() {
    if (CanGoBack()) Start(m_history.Back());
}

void WebBrowser::GoForward() {
    if (CanGoForward()) Start(m_history.Forward());
}

void WebBrowser::Reload() {
    if (!m_url.empty()) Start(m_url);
}

void WebBrowser::Start(const std::string& address) {
    m_url = address;
    ++m_version;
    // Raised within this call, unlike the other two events, which wait for Poll.
    onPageStarted.Raise(address);
    const std::string scheme = WebAddress::Scheme(address);
    if (scheme != "http" && scheme != "https") {
        // Without this, an earlier load could still finish and replace the error page.
        m_request.reset();
        Fail({address, false, 0, address.empty() ? "No address was given." : "This address cannot be opened here."}, "");
        return;
    }
    m_request = m_client.Get(address);
}

void WebBrowser::Fail(WebLoadResult result, const std::string& advice) {
    Log::Warn("web: {}: {}", result.url, result.error);
    m_page = WebPage{"Page not available", {{WebBlock::Kind::Paragraph, 0, result.error, ""}}};
    if (!advice.empty()) m_page.blocks.push_back({WebBlock::Kind::Paragraph, 0, advice, ""});
    if (!result.url.empty()) m_page.blocks.push_back({WebBlock::Kind::Paragraph, 0, result.url, ""});
    ++m_version;
    m_finished.push_back(std::move(result));
}

void WebBrowser::Poll() {
    if (m_request && m_request->IsDone()) {
        // Taking the request out makes IsLoading false before handlers run, and lets them start a
        // new load without it being overwritten.
        auto request = std::move(m_request);
        if (request->Succeeded()) {
            m_page = HtmlToText::Read(request->Text());
            if (m_page.title.empty()) m_page.title = m_url;
            ++m_version;
            m_finished.push_back({m_url, true, request->StatusCode(), ""});
        } else if (request->IsTransportError()) {
            Fail({m_url, false, 0, TransportMessage(*request)}, "Check the connection and try again.");
        } else {
            Fail({m_url, false, request->StatusCode(), "The server answered with status " + std::to_string(request->StatusCode()) + "."}, "");
        }
    }
    // Handlers may load again or drop the view: work on what was due before raising.
    auto messages = std::move(m_messages);
    // A moved-from vector is not guaranteed to be empty. What handlers queue from here on waits
    // for the next Poll.
    m_messages.clear();
    auto finished = std::move(m_finished);
    m_finished.clear();
    for (const WebMessage& message : messages) onMessageReceived.Raise(message);
    for (const WebLoadResult& result : finished) onPageFinished.Raise(result);
}

} // namespace engine
