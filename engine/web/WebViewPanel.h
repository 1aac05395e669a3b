#pragma once

#include "engine/core/Ref.h"
#include "engine/web/WebPage.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Button;
class CanvasGroup;
class GameObject;
class RectTransform;
class ScrollRect;
class Text;

// What a web view draws inside its rectangle: a title bar, the page's text in a scroll view (links
// as buttons) and a toolbar with back, forward and close. Built in code, as a child of the owner.
class WebViewPanel {
public:
    struct Actions {
        std::function<void(const std::string& href)> follow;
        std::function<void()> back, forward, close;
    };

    // `owner` has a RectTransform under a canvas; the panel fills it.
    WebViewPanel(GameObject& owner, Actions actions);
    // Removes the panel's objects.
    ~WebViewPanel();
    WebViewPanel(const WebViewPanel&) = delete;
    WebViewPanel& operator=(const WebViewPanel&) = delete;

    void SetVisible(bool visible);
    bool Visible() const;
    void SetAlpha(float alpha);
    void SetToolbar(bool visible, bool atTop);
    void SetNavigation(bool canGoBack, bool canGoForward);

    void ShowLoading();
    void ShowPage(const WebPage& page);
    // Stacks the blocks for the width the scroll view was last laid out at; cheap when nothing changed.
    void Arrange();

    // The parts, for tests and tools.
    Text* Title() const { return m_title.Get(); }
    std::vector<Text*> BlockTexts() const;
    std::vector<Button*> LinkButtons() const;
    Button* BackButton() const { return m_back.Get(); }
    Button* ForwardButton() const { return m_forward.Get(); }
    Button* CloseButton() const { return m_close.Get(); }
    ScrollRect* Scroll() const { return m_scroll.Get(); }

private:
    struct Block {
        WebBlock::Kind kind;
        int level;
        Ref<GameObject> object;
        Ref<Text> text;
    };

    void Clear();
    void AddBlock(const WebBlock& block);
    void Relayout();

    Actions m_actions;
    Ref<GameObject> m_root;
    Ref<CanvasGroup> m_group;
    Ref<RectTransform> m_header, m_body, m_content, m_toolbar;
    Ref<Text> m_title;
    Ref<ScrollRect> m_scroll;
    Ref<Button> m_back, m_forward, m_close;
    std::vector<Block> m_blocks;
    std::vector<Ref<Button>> m_links;
    bool m_toolbarVisible = true;
    bool m_toolbarAtTop = false;
    float m_arrangedWidth = -1;
};

} // namespace engine
