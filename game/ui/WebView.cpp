/*
 * Opens a web page over the game and takes it down again. OnOpenUrl locks the close button,
 * enables the canvas and has SetViewerObject supply a viewer; the button unlocks when the page
 * reports that it finished. A "close" message from the page or the viewer's own close request
 * leads to OnClose, which hides the canvas and drops the viewer.
 */
#include "game/ui/WebView.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/web/EmbeddedWebView.h"

namespace {
const char* kLoading = "Loading...";
const char* kDone = "Done";
constexpr float kShowSeconds = 0.4f;
} // namespace

void WebView::Fields(engine::FieldVisitor& v) {
    v.Field("canvas", canvas);
    v.Field("BtnClose", BtnClose);
    v.Field("tmp_Button", tmp_Button);
    v.Field("rtViewerArea", rtViewerArea);
}

void WebView::Init() {
    if (canvas) canvas->SetEnabled(false);
}

bool WebView::IsOpen() const { return canvas && canvas->Enabled(); }

void WebView::OnOpenUrl(const std::string& url) {
    if (BtnClose) BtnClose->SetInteractable(false);
    if (tmp_Button) tmp_Button->SetText(kLoading);
    if (canvas) canvas->SetEnabled(true);
    SetViewerObject();
    // The viewer is null here when rtViewerArea is not set, since SetViewerObject then returns
    // without making one.
    if (!viewer) {
        // Nothing can be shown; the close button still lets the player out.
        engine::Log::Error("WebView: no viewer to show '{}' in", url);
        if (BtnClose) BtnClose->SetInteractable(true);
        if (tmp_Button) tmp_Button->SetText(kDone);
        return;
    }
    // The viewer fills the area's rectangle; its toolbar sits at the bottom with back and forward.
    viewer->SetToolbar(true, engine::WebToolbarPosition::Bottom);
    viewer->Load(url);
    viewer->Show(false, kShowSeconds);
}

void WebView::SetViewerObject() {
    // A viewer that already exists is kept, so the handlers below are not subscribed to it a
    // second time.
    if (viewer || !rtViewerArea) return;
    auto* area = rtViewerArea->GetGameObject();
    auto* made = area->GetComponent<engine::EmbeddedWebView>();
    if (!made) made = area->AddComponent<engine::EmbeddedWebView>();
    viewer = made;
    // The load result is not looked at, so any load that reports finishing unlocks the button.
    made->onPageFinished.Subscribe(this, [this](engine::EmbeddedWebView*, const engine::WebLoadResult&) {
        if (BtnClose) BtnClose->SetInteractable(true);
        if (tmp_Button) tmp_Button->SetText(kDone);
    });
    made->onMessageReceived.Subscribe(this, [this](engine::EmbeddedWebView*, const engine::WebMessage& message) {
        if (message.path == "close") OnClose();
    });
    made->onShouldClose.Subscribe(this, [this](engine::EmbeddedWebView*, bool& mayClose) {
        OnClose();
        mayClose = true;
    });
}

void WebView::OnClose() {
    if (BtnClose) BtnClose->SetInteractable(false);
    if (tmp_Button) tmp_Button->SetText("");
    if (canvas) canvas->SetEnabled(false);
    if (viewer) engine::GameObject::Destroy(viewer.Get());
    // Without the reset, a later SetViewerObject could return early and leave OnOpenUrl with a
    // destroyed viewer.
    viewer.Reset();
}
