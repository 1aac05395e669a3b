#pragma once

#include "game/app/ManagerSingleton.h"

#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Button;
class Canvas;
class EmbeddedWebView;
class RectTransform;
class Text;
} // namespace engine

// A web page shown inside the game over a region of the screen, with a close button that becomes
// usable once the page has loaded. The viewer is made on first use and destroyed on close.
class WebView : public ManagerSingleton<WebView> {
public:
    engine::Ref<engine::EmbeddedWebView> viewer;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Button> BtnClose;
    engine::Ref<engine::Text> tmp_Button;
    engine::Ref<engine::RectTransform> rtViewerArea;  // the viewer lives on its object

    void OnOpenUrl(const std::string& url);
    void OnClose();
    void SetViewerObject();
    bool IsOpen() const;

    void Fields(engine::FieldVisitor& v) override;

protected:
    void Init() override;
};
