#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/web/WebBrowser.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class WebViewPanel;

enum class WebToolbarPosition { Top, Bottom };
NLOHMANN_JSON_SERIALIZE_ENUM(WebToolbarPosition, {{WebToolbarPosition::Top, "Top"}, {WebToolbarPosition::Bottom, "Bottom"}})

// A web page inside the game, filling the rectangle of its object (which has a RectTransform under
// a canvas): the page's title and text in a scrollable panel, links as buttons, and a toolbar with
// back, forward and close. Hidden until shown.
//
// Events, raised from the frame loop: `onPageStarted`; `onPageFinished` for every load, a failed
// one too (with `succeeded` false, after an error text is put in the panel); `onMessageReceived`
// for links of `messageScheme` ("lumivale://close" has the path "close"); `onShouldClose` when the
// close button is pressed or the page sends "close" — handlers may answer false to keep the view
// open; otherwise it hides itself.
class EmbeddedWebView : public Behaviour {
public:
    std::string messageScheme = "lumivale";
    std::string urlOnStart;
    bool showOnStart = false;
    bool toolbarVisible = true;
    WebToolbarPosition toolbarPosition = WebToolbarPosition::Bottom;

    Event<EmbeddedWebView*, const std::string&> onPageStarted;
    Event<EmbeddedWebView*, const WebLoadResult&> onPageFinished;
    Event<EmbeddedWebView*, const WebMessage&> onMessageReceived;
    Event<EmbeddedWebView*, bool&> onShouldClose;

    EmbeddedWebView();
    ~EmbeddedWebView() override;

    void Load(const std::string& url);
    void Reload();
    void GoBack();
    void GoForward();
    bool CanGoBack() const { return m_browser.CanGoBack(); }
    bool CanGoForward() const { return m_browser.CanGoForward(); }
    bool IsLoading() const { return m_browser.IsLoading(); }
    const std::string& Url() const { return m_browser.Url(); }
    const WebPage& Page() const { return m_browser.Page(); }

    // Without fade the view shows (or hides) at once; with it, over `duration` seconds.
    void Show(bool fade = false, float duration = 0.4f);
    void Hide(bool fade = false, float duration = 0.4f);
    bool IsShown() const { return m_shown; }
    void SetToolbar(bool visible, WebToolbarPosition position = WebToolbarPosition::Bottom);
    // Asks the handlers of `onShouldClose` and hides the view unless one of them says no.
    void RequestClose();

    WebViewPanel* Panel() const { return m_panel.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;

private:
    void OnMessage(const WebMessage& message);
    // Puts the browser's page (or its loading state) in the panel when it changed.
    void Refresh();
    void StepFade();

    WebBrowser m_browser;
    std::unique_ptr<WebViewPanel> m_panel;
    std::uint64_t m_shownVersion = 0;
    bool m_shown = false;
    float m_alpha = 0;
    float m_fadeTarget = 0;
    float m_fadeSpeed = 0;  // alpha per second; 0 when not fading
};

} // namespace engine
