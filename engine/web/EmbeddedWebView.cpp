/*
 * Connects a browser, which loads pages and reports events, to a panel that shows them on this
 * object. Browser events are raised again with this view as sender, and the panel's links and
 * buttons lead back into the browser or to RequestClose. Update polls the browser, brings the
 * panel up to date and then moves the fade. The panel exists from Awake to OnDestroy, so the
 * methods that touch it test for it first. Handlers may destroy the view, hence the IsDestroyed
 * checks after events.
 */
#include "engine/web/EmbeddedWebView.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/web/WebViewPanel.h"

#include <algorithm>

namespace engine {

EmbeddedWebView::EmbeddedWebView() {
    m_browser.onPageStarted.Subscribe(this, [this](const std::string& url) { onPageStarted.Raise(this, url); });
    m_browser.onPageFinished.Subscribe(this, [this](const WebLoadResult& result) {
        // The panel is refreshed first, so handlers find the finished page already in place.
        Refresh();
        onPageFinished.Raise(this, result);
    });
    m_browser.onMessageReceived.Subscribe(this, [this](const WebMessage& message) { OnMessage(message); });
}

EmbeddedWebView::~EmbeddedWebView() = default;

void EmbeddedWebView::Awake() {
    if (!GetComponent<RectTransform>()) Log::Warn("web: '{}' has no RectTransform to show its page in", GetGameObject()->Path());
    m_panel = std::make_unique<WebViewPanel>(*GetGameObject(), WebViewPanel::Actions{
                                                                   [this](const std::string& href) { m_browser.Follow(href); },
                                                                   [this] { GoBack(); },
                                                                   [this] { GoForward(); },
                                                                   [this] { RequestClose(); },
                                                               });
    m_panel->SetVisible(false);
    // Hands the toolbar fields, which may have been set before the panel existed, to the panel.
    SetToolbar(toolbarVisible, toolbarPosition);
}

void EmbeddedWebView::Start() {
    if (!urlOnStart.empty()) Load(urlOnStart);
    if (showOnStart) Show();
}

void EmbeddedWebView::Load(const std::string& url) {
    // Copied before loading, so the new page starts with the current scheme; Update repeats this
    // for later changes.
    m_browser.messageScheme = messageScheme;
    m_browser.Load(url);
}

void EmbeddedWebView::Reload() { m_browser.Reload(); }
void EmbeddedWebView::GoBack() { m_browser.GoBack(); }
void EmbeddedWebView::GoForward() { m_browser.GoForward(); }

void EmbeddedWebView::Show(bool fade, float duration) {
    m_shown = true;
    if (!m_panel) return;
    m_panel->SetVisible(true);
    m_fadeTarget = 1;
    if (fade && duration > 0) {
        // Alpha per second: a duration of 0.25 gives 4. The fade starts from the present alpha, so
        // showing during a fade-out turns it around without a jump.
        m_fadeSpeed = 1 / duration;
    } else {
        m_alpha = 1;
        m_fadeSpeed = 0;
    }
    m_panel->SetAlpha(m_alpha);
}

void EmbeddedWebView::Hide(bool fade, float duration) {
    m_shown = false;
    if (!m_panel) return;
    m_fadeTarget = 0;
    if (fade && duration > 0 && m_panel->Visible()) {
        m_fadeSpeed = 1 / duration;
        // The panel stays visible while it fades; StepFade hides it on reaching 0.
        return;
    }
    m_alpha = 0;
    m_fadeSpeed = 0;
    m_panel->SetVisible(false);
}

void EmbeddedWebView::SetToolbar(bool visible, WebToolbarPosition position) {
    toolbarVisible = visible;
    toolbarPosition = position;
    if (m_panel) m_panel->SetToolbar(visible, position == WebToolbarPosition::Top);
}

void EmbeddedWebView::RequestClose() {
    bool mayClose = true;
    // A handler can keep the view open by setting mayClose to false.
    onShouldClose.Raise(this, mayClose);
    if (mayClose && !IsDestroyed()) Hide();
}

void EmbeddedWebView::OnMessage(const WebMessage& message) {
    onMessageReceived.Raise(this, message);
    // A handler may already have closed (or destroyed) the view.
    if (message.path == "close" && !IsDestroyed()) RequestClose();
}

void EmbeddedWebView::Update() {
    m_browser.messageScheme = messageScheme;
    m_browser.Poll();
    if (IsDestroyed()) return;
    Refresh();
    StepFade();
}

void EmbeddedWebView::Refresh() {
    if (!m_panel) return;
    // The page is handed over only when the browser's version has changed, while navigation and
    // arrangement are updated on each call.
    if (m_browser.Version() != m_shownVersion) {
        m_shownVersion = m_browser.Version();
        if (m_browser.IsLoading()) m_panel->ShowLoading();
        else m_panel->ShowPage(m_browser.Page());
    }
    m_panel->SetNavigation(CanGoBack(), CanGoForward());
    m_panel->Arrange();
}

void EmbeddedWebView::StepFade() {
    if (m_fadeSpeed <= 0 || !m_panel) return;
    // Unscaled time, so the fade also runs while the game's time is stopped.
    float step = m_fadeSpeed * Time::UnscaledDeltaTime();
    // min and max stop exactly on the target, which the equality test below depends on. At speed 4
    // and steps of 0.1 s, alpha goes 0.4, 0.8, 1.
    m_alpha = m_fadeTarget > m_alpha ? std::min(m_fadeTarget, m_alpha + step) : std::max(m_fadeTarget, m_alpha - step);
    m_panel->SetAlpha(m_alpha);
    if (m_alpha != m_fadeTarget) return;
    m_fadeSpeed = 0;
    if (m_fadeTarget == 0) m_panel->SetVisible(false);
}

void EmbeddedWebView::OnDestroy() { m_panel.reset(); }

void EmbeddedWebView::Fields(FieldVisitor& v) {
    v.Field("messageScheme", messageScheme);
    v.Field("urlOnStart", urlOnStart);
    v.Field("showOnStart", showOnStart);
    v.Field("toolbarVisible", toolbarVisible);
    v.Field("toolbarPosition", toolbarPosition);
}

} // namespace engine
