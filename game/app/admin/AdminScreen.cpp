/*
 * Null-tolerant helpers: a reference that is not set makes the call do nothing, so screens need no
 * checks of their own.
 */
#include "game/app/admin/AdminScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace AdminScreen {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

void SetMessage(const engine::Ref<engine::Text>& text, const std::string& value, engine::Color color) {
    if (!text) return;
    text->SetText(value);
    text->color = color;
}

std::string Trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // The last kept position exists because a first one was found: for " ab " first is 1 and last
    // is 2, so the length is 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace AdminScreen
