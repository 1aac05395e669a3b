/*
 * Builds a header, a scrolling body and a toolbar under the owner, and turns a page's blocks into
 * text objects stacked in the scroll content. ShowPage and ShowLoading drop the old blocks, add
 * the new ones and call Relayout, which measures each text and sets its size and place. While the
 * content has no usable width Relayout stops early, and a later Arrange repeats it once the width
 * has changed. Clicks leave the panel through the actions given to the constructor. Objects are
 * held as Refs, so a method tests what Get returns before it touches one.
 */
#include "engine/web/WebViewPanel.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kHeaderHeight = 104;
constexpr float kToolbarHeight = 112;
constexpr float kMargin = 40;
constexpr float kSpacing = 18;
constexpr float kLinkPadding = 18;
constexpr float kListIndent = 36;
// Counted in code points, with the ellipsis included.
constexpr std::size_t kTitleLength = 60;

constexpr Color kPaper = Color::FromRgba8(0xff, 0xfd, 0xf8);
constexpr Color kCream = Color::FromRgba8(0xff, 0xf6, 0xea);
constexpr Color kInk = Color::FromRgba8(0x4a, 0x40, 0x63);
constexpr Color kInkSoft = Color::FromRgba8(0x7a, 0x72, 0x92);
constexpr Color kLavender = Color::FromRgba8(0xcd, 0xbc, 0xf4);
constexpr Color kLinkGround = Color::FromRgba8(0xea, 0xf4, 0xfb);
constexpr Color kLinkInk = Color::FromRgba8(0x3a, 0x78, 0xb0);

// The object comes back detached and owned by the caller, who hands it on with AdoptChild. Where
// the anchors differ on an axis, sizeDelta is added to the parent's span: -80 there means 80
// narrower than the parent.
std::unique_ptr<GameObject> MakeRect(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta,
                                     Vec2 position = {}) {
    auto object = GameObject::CreateDetached(name);
    auto* rt = object->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = sizeDelta;
    rt->anchoredPosition = position;
    return object;
}

Text* AddText(GameObject& object, float fontSize, bool bold, Color color, TextAnchor alignment) {
    auto* text = object.AddComponent<Text>();
    text->fontSize = fontSize;
    text->bold = bold;
    text->color = color;
    text->alignment = alignment;
    return text;
}

// One value serves as both anchors and as the pivot, so position is the gap from that edge: Back
// sits 40 in from the left, Close 40 in from the right. Buttons are 220 wide, so Forward, 240
// after Back, leaves a gap of 20.
Button* MakeButton(GameObject& parent, const std::string& name, const std::string& label, Vec2 anchor, Vec2 position,
                   std::function<void()> action) {
    auto object = MakeRect(name, anchor, anchor, anchor, {220, 76}, position);
    object->AddComponent<Image>()->color = kLavender;
    auto* button = object->AddComponent<Button>();
    button->onClick.Subscribe(button, [action = std::move(action)] {
        if (action) action();
    });
    auto labelObject = MakeRect("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {});
    AddText(*labelObject, 34, true, kInk, TextAnchor::MiddleCenter)->text = label;
    object->AdoptChild(std::move(labelObject));
    // The parent owns the object from here on; the returned pointer is only borrowed.
    parent.AdoptChild(std::move(object));
    return button;
}

// Heading levels from 3 on share 38, which still stands above the 34 of body text.
float FontSizeOf(WebBlock::Kind kind, int level) {
    switch (kind) {
    case WebBlock::Kind::Heading: return level <= 1 ? 52.f : level == 2 ? 44.f : 38.f;
    case WebBlock::Kind::Preformatted: return 30;
    case WebBlock::Kind::Paragraph:
    case WebBlock::Kind::ListItem:
    case WebBlock::Kind::Link: break;
    }
    return 34;
}

// Cuts by code points, since a cut by bytes could split a character. A title of 61 becomes 59 and
// the ellipsis, 60 in all.
std::string Shorten(const std::string& title) {
    std::u32string text = Utf8::Decode(title);
    if (text.size() <= kTitleLength) return title;
    return Utf8::Encode(text.substr(0, kTitleLength - 1)) + "…";
}

} // namespace

// The button handlers capture this, so the panel must stay at one address while its objects live;
// that is why copying is deleted and the destructor destroys the root.
WebViewPanel::WebViewPanel(GameObject& owner, Actions actions) : m_actions(std::move(actions)) {
    auto root = MakeRect("WebViewPanel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {});
    root->AddComponent<Image>()->color = kPaper;
    m_group = root->AddComponent<CanvasGroup>();

    auto header = MakeRect("Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, kHeaderHeight});
    header->AddComponent<Image>()->color = kCream;
    m_header = header->GetComponent<RectTransform>();
    auto title = MakeRect("Title", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * kMargin, 0});
    m_title = AddText(*title, 40, true, kInk, TextAnchor::MiddleLeft);
    m_title->wrap = false;
    header->AdoptChild(std::move(title));

    auto body = MakeRect("Body", {0, 0}, {1, 1}, {0.5f, 0.5f}, {});
    body->AddComponent<Image>()->color = kPaper;  // takes the drags that scroll
    body->AddComponent<RectMask2D>();
    auto* scroll = body->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    m_scroll = scroll;
    m_body = body->GetComponent<RectTransform>();
    auto content = MakeRect("Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0});
    m_content = content->GetComponent<RectTransform>();
    scroll->content = m_content.Get();
    body->AdoptChild(std::move(content));

    auto toolbar = MakeRect("Toolbar", {0, 0}, {1, 0}, {0.5f, 0}, {0, kToolbarHeight});
    toolbar->AddComponent<Image>()->color = kCream;
    m_toolbar = toolbar->GetComponent<RectTransform>();
    m_back = MakeButton(*toolbar, "Back", "‹ Back", {0, 0.5f}, {kMargin, 0}, [this] { if (m_actions.back) m_actions.back(); });
    m_forward = MakeButton(*toolbar, "Forward", "Forward ›", {0, 0.5f}, {kMargin + 240, 0},
                           [this] { if (m_actions.forward) m_actions.forward(); });
    m_close = MakeButton(*toolbar, "Close", "Close", {1, 0.5f}, {-kMargin, 0}, [this] { if (m_actions.close) m_actions.close(); });

    root->AdoptChild(std::move(header));
    root->AdoptChild(std::move(body));
    root->AdoptChild(std::move(toolbar));
    m_root = owner.AdoptChild(std::move(root));
    // The body was made to fill the whole root; this call makes room for the bars. It needs
    // m_toolbar, m_header and m_body to be set already.
    SetToolbar(true, false);
}

WebViewPanel::~WebViewPanel() {
    if (GameObject* root = m_root.Get()) GameObject::Destroy(root);
}

void WebViewPanel::SetVisible(bool visible) {
    if (GameObject* root = m_root.Get()) root->SetActive(visible);
}

bool WebViewPanel::Visible() const { return m_root && m_root->ActiveSelf(); }

void WebViewPanel::SetAlpha(float alpha) {
    if (CanvasGroup* group = m_group.Get()) group->alpha = alpha;
}

// The body stretches over the root, so it is shrunk by the height of the bars and its centre moved
// by half their difference. Toolbar at the bottom: top 104, bottom 112, size -216, shift +4.
// Toolbar at the top: top 216, bottom 0, size -216, shift -108. Hidden: size -104, shift -52.
void WebViewPanel::SetToolbar(bool visible, bool atTop) {
    m_toolbarVisible = visible;
    m_toolbarAtTop = atTop;
    RectTransform* toolbar = m_toolbar.Get();
    RectTransform* header = m_header.Get();
    RectTransform* body = m_body.Get();
    if (!toolbar || !header || !body) return;
    toolbar->GetGameObject()->SetActive(visible);
    float toolbarTop = visible && atTop ? kToolbarHeight : 0;
    float toolbarBottom = visible && !atTop ? kToolbarHeight : 0;
    toolbar->anchorMin = {0, atTop ? 1.f : 0.f};
    toolbar->anchorMax = {1, atTop ? 1.f : 0.f};
    toolbar->pivot = {0.5f, atTop ? 1.f : 0.f};
    // A toolbar at the top takes the upper edge, and the header moves down below it.
    header->anchoredPosition = {0, -toolbarTop};
    float top = kHeaderHeight + toolbarTop;
    body->sizeDelta = {0, -(top + toolbarBottom)};
    body->anchoredPosition = {0, (toolbarBottom - top) * 0.5f};
}

void WebViewPanel::SetNavigation(bool canGoBack, bool canGoForward) {
    if (Button* back = m_back.Get()) back->SetInteractable(canGoBack);
    if (Button* forward = m_forward.Get()) forward->SetInteractable(canGoForward);
}

void WebViewPanel::ShowLoading() {
    if (Text* title = m_title.Get()) title->text = "Loading…";
    Clear();
    AddBlock({WebBlock::Kind::Paragraph, 0, "Loading…", ""});
    // AddBlock adds nothing once the content is gone, and back() on an empty vector is undefined.
    if (!m_blocks.empty()) m_blocks.back().text->color = kInkSoft;
    Relayout();
}

void WebViewPanel::ShowPage(const WebPage& page) {
    if (Text* title = m_title.Get()) title->text = Shorten(page.title);
    Clear();
    for (const WebBlock& block : page.blocks) AddBlock(block);
    if (ScrollRect* scroll = m_scroll.Get()) {
        // A scroll still gliding on the old page would otherwise carry on into the new one.
        scroll->StopMovement();
        scroll->SetContentPosition({0, 0});
    }
    Relayout();
}

// Both lists are emptied together, so m_links holds no button of an earlier page. Block names
// count from 0 again, as they use the size of m_blocks.
void WebViewPanel::Clear() {
    for (const Block& block : m_blocks)
        if (GameObject* object = block.object.Get()) GameObject::Destroy(object);
    m_blocks.clear();
    m_links.clear();
}

// Adds the block without height or place; the caller must run Relayout after the last one. A link
// keeps its text in a label child, so m_blocks stores the outer object, which gets placed, beside
// the text, which gets measured.
void WebViewPanel::AddBlock(const WebBlock& block) {
    RectTransform* content = m_content.Get();
    if (!content) return;
    const bool link = block.kind == WebBlock::Kind::Link;
    const float fontSize = FontSizeOf(block.kind, block.level);
    auto object = MakeRect((link ? "Link " : "Block ") + std::to_string(m_blocks.size()), {0, 1}, {1, 1}, {0.5f, 1}, {});
    Text* text = nullptr;
    if (link) {
        object->AddComponent<Image>()->color = kLinkGround;
        auto* button = object->AddComponent<Button>();
        // The href is copied because the click comes long after the caller's page may be gone.
        button->onClick.Subscribe(button, [this, href = block.href] {
            if (m_actions.follow) m_actions.follow(href);
        });
        m_links.push_back(button);
        auto label = MakeRect("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * kLinkPadding, 0});
        text = AddText(*label, fontSize, false, kLinkInk, TextAnchor::MiddleLeft);
        object->AdoptChild(std::move(label));
    } else {
        text = AddText(*object, fontSize, block.kind == WebBlock::Kind::Heading, kInk, TextAnchor::UpperLeft);
    }
    text->text = block.text;
    GameObject* added = content->GetGameObject()->AdoptChild(std::move(object));
    m_blocks.push_back({block.kind, block.level, added, text});
}

// Exact comparison works here because m_arrangedWidth is a stored copy of the same value. It
// starts at -1, so the first real width always differs.
void WebViewPanel::Arrange() {
    RectTransform* content = m_content.Get();
    if (content && content->GetRect().w != m_arrangedWidth) Relayout();
}

// Walks down the content with y as the distance from its top; positions take -y because the axis
// points up. With width 800, a list item of level 2 has indent 36 and boxWidth 684. Its sizeDelta
// of -116 and shift of 18 put it from 76 to 760, so the indent moves only the left edge.
void WebViewPanel::Relayout() {
    RectTransform* content = m_content.Get();
    if (!content) return;
    const float width = content->GetRect().w;
    // Stored before the early return, so Arrange tries again only when the width changes.
    m_arrangedWidth = width;
    if (width <= 2 * kMargin) return;  // not laid out yet: the next Arrange stacks the blocks
    float y = kMargin * 0.75f;
    for (const Block& block : m_blocks) {
        Text* text = block.text.Get();
        GameObject* object = block.object.Get();
        if (!text || !object) continue;
        const bool link = block.kind == WebBlock::Kind::Link;
        const float indent = block.kind == WebBlock::Kind::ListItem ? kListIndent * static_cast<float>(std::max(0, block.level - 1)) : 0;
        const float boxWidth = std::max(1.f, width - 2 * kMargin - indent);
        // Must match the inset of the label made in AddBlock, or the text would wrap at another
        // width than the one measured.
        const float textWidth = link ? boxWidth - 2 * kLinkPadding : boxWidth;
        // y starts at 30, below kMargin, so a heading that opens the page gets no extra gap. After
        // one block y is at least 49.
        if (block.kind == WebBlock::Kind::Heading && y > kMargin) y += kSpacing;

        TextStyle style;
        style.pixelSize = static_cast<int>(text->fontSize);
        style.bold = text->bold;
        style.wrap = true;
        style.maxWidth = static_cast<int>(std::floor(textWidth));
        float height = TextRasterizer::Measure(text->text, style).y;
        // Written as a negation so that a NaN height takes the fallback too.
        if (!(height > 0)) height = text->fontSize * 1.25f;  // no font: keep the blocks apart anyway
        // Adds 21.6 in total; the label is centred vertically, which leaves about 10.8 above and
        // below the text.
        if (link) height += 2 * kLinkPadding * 0.6f;

        auto* rt = object->GetComponent<RectTransform>();
        rt->sizeDelta = {-2 * kMargin - indent, std::ceil(height)};
        rt->SetAnchoredPosition({indent * 0.5f, -y});
        // Uses the same rounding as the size set above, so the next block cannot overlap this one
        // by a fraction.
        y += std::ceil(height) + kSpacing;
    }
    // The last block has already added kSpacing, so 48 stay free below it. An empty page gets a
    // height of 60.
    content->sizeDelta = {0, y + kMargin * 0.75f};
}

// The pointers are borrowed; the next ShowPage or ShowLoading destroys what they point to.
std::vector<Text*> WebViewPanel::BlockTexts() const {
    std::vector<Text*> texts;
    for (const Block& block : m_blocks)
        if (Text* text = block.text.Get()) texts.push_back(text);
    return texts;
}

// In page order, and valid no longer than the texts of BlockTexts.
std::vector<Button*> WebViewPanel::LinkButtons() const {
    std::vector<Button*> buttons;
    for (const auto& link : m_links)
        if (Button* button = link.Get()) buttons.push_back(button);
    return buttons;
}

} // namespace engine
