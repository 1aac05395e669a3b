/*
 * Builds a scrolling list of past lines and answers afresh each time the panel is opened. Open
 * removes the rows of the last visit, lays out new ones by hand from top to bottom, sizes the
 * content to fit them and scrolls to the end. Whether the panel is open is just its game object's
 * own active flag, which Open sets and Close clears.
 */
#include "engine/novel/NovelHistoryPanel.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine::novel {

namespace {
constexpr float kGap = 26;
constexpr float kPadding = 30;
} // namespace

void NovelHistoryPanel::Fields(FieldVisitor& v) {
    v.Field("scroll", scroll);
    v.Field("content", content);
    v.Field("entryTemplate", entryTemplate);
    v.Field("closeButton", closeButton);
}

void NovelHistoryPanel::Awake() {
    if (closeButton) closeButton->onClick.Subscribe(this, [this] { Close(); });
    // The template is only a pattern to copy, so it stays hidden, and Open switches each copy on.
    if (entryTemplate) entryTemplate->SetActive(false);
}

bool NovelHistoryPanel::IsOpen() const { return GetGameObject()->ActiveSelf(); }

void NovelHistoryPanel::Open(const std::deque<HistoryEntry>& history) {
    GetGameObject()->SetActive(true);
    if (!content || !entryTemplate) return;
    // The template may itself be a child of the content, and destroying it would leave nothing to
    // copy next time.
    for (const auto& child : content->GetGameObject()->Children())
        if (child.get() != entryTemplate.Get()) GameObject::Destroy(child.get());

    float width = content->Size().x > 0 ? content->Size().x : 1400;
    // Rows hang from the top, so y runs downwards. With a name 39 high and a body of 60, the first
    // row sits at -30 and the next at -30 - 99 - 26 = -155; with no further row the content
    // becomes 155 + 30 = 185 high.
    float y = -kPadding;
    for (const HistoryEntry& entry : history) {
        GameObject* row = Instantiate(entryTemplate.Get(), content->GetTransform());
        row->SetActive(true);
        Text* name = nullptr;
        Text* body = nullptr;
        for (Text* text : row->GetComponentsInChildren<Text>(true)) {
            if (text->GetGameObject()->Name() == "Name") name = text;
            else if (text->GetGameObject()->Name() == "Body") body = text;
        }
        // Stays 0 for a line without a speaker, which moves the body up to the top of its row.
        float nameHeight = 0;
        if (name) {
            name->GetGameObject()->SetActive(!entry.speakerName.empty());
            name->SetText(entry.speakerName);
            name->color = entry.speakerColor;
            if (!entry.speakerName.empty()) nameHeight = name->fontSize * 1.3f;
        }
        float bodyHeight = 0;
        if (body) {
            body->SetText(entry.answer ? "\u25B8 " + entry.text : entry.text);
            if (entry.answer) body->color = Color(0.60f, 0.52f, 0.87f);
            auto* bodyRect = body->GetRectTransform();
            // The width goes in before PreferredSize is read, so that the height is taken from a
            // body already as wide as its row.
            bodyRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width - 2 * kPadding);
            bodyHeight = body->PreferredSize().y;
            bodyRect->anchoredPosition = {0, -nameHeight};
            bodyRect->sizeDelta.y = bodyHeight;
        }
        auto* rowRect = row->GetComponent<RectTransform>();
        rowRect->anchoredPosition = {kPadding, y};
        rowRect->sizeDelta = {width - 2 * kPadding, nameHeight + bodyHeight};
        y -= nameHeight + bodyHeight + kGap;
    }
    content->sizeDelta.y = std::max(0.f, -y + kPadding);
    if (scroll) {
        scroll->StopMovement();
        scroll->SetNormalizedPosition({0, 0});  // the newest lines
    }
}

void NovelHistoryPanel::Close() { GetGameObject()->SetActive(false); }

} // namespace engine::novel
