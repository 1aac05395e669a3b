/*
 * Edits one line of text with the keyboard while the field is focused. Focus normally arrives and
 * leaves through the event system's selection, by way of OnSelect and OnDeselect, and EndEdit
 * closes each edit. The text is kept as UTF-8, but m_caret counts codepoints, so edits decode,
 * change and encode again. After a change ShowText must refresh the label, because PlaceCaret
 * measures what the label shows.
 */
#include "engine/ui/InputField.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

void InputField::Awake() {
    Selectable::Awake();
    // The caret hangs under the text's object so that its anchors refer to the text's rectangle.
    // It starts hidden, ignores the pointer so presses reach the field, and gets its real size in
    // PlaceCaret.
    GameObject* host = textComponent ? textComponent->GetGameObject() : GetGameObject();
    auto caret = GameObject::CreateDetached("Caret");
    auto* rt = caret->AddComponent<RectTransform>();
    rt->sizeDelta = {3, 40};
    auto* image = caret->AddComponent<Image>();
    image->raycastTarget = false;
    image->color = caretColor;
    caret->SetActive(false);
    m_caretImage = image;
    host->AdoptChild(std::move(caret));
    m_caret = Utf8::CodepointCount(m_text);
    ShowText();
}

// While focused the caret stays where it was, pulled back if the text got shorter; otherwise it
// goes to the end.
void InputField::SetTextWithoutNotify(const std::string& text) {
    std::u32string filtered = Filter(Utf8::Decode(text));
    m_text = Utf8::Encode(filtered);
    m_caret = std::min(m_caret, filtered.size());
    if (!m_focused) m_caret = filtered.size();
    ShowText();
}

void InputField::SetText(const std::string& text) {
    std::string before = m_text;
    SetTextWithoutNotify(text);
    // Compared after filtering, so setting "12a" on an integer field that holds "12" raises
    // nothing.
    if (m_text != before) onValueChanged.Raise(m_text);
}

// Drops control characters, line breaks and tabs among them. For integers a minus passes only as
// the first character kept: "-1-2" becomes "-12". The limit counts codepoints, and 0 or less means
// none.
std::u32string InputField::Filter(std::u32string typed) const {
    std::u32string out;
    for (char32_t c : typed) {
        if (c < 0x20 || c == 0x7F) continue;
        if (contentType == InputContentType::IntegerNumber && !(c >= U'0' && c <= U'9') && !(c == U'-' && out.empty()))
            continue;
        out.push_back(c);
    }
    if (characterLimit > 0 && static_cast<int>(out.size()) > characterLimit) out.resize(characterLimit);
    return out;
}

void InputField::Insert(const std::u32string& typed) {
    std::u32string text = Utf8::Decode(m_text);
    std::u32string add = Filter(typed);
    // Filter sees only the typed piece and would accept a minus at its start, even when the caret
    // is further into the text.
    if (contentType == InputContentType::IntegerNumber && m_caret > 0) std::erase(add, U'-');
    if (characterLimit > 0) {
        // With a limit of 8 and 6 codepoints present, only the first 2 of 4 typed are taken.
        int room = characterLimit - static_cast<int>(text.size());
        if (room <= 0) return;
        if (static_cast<int>(add.size()) > room) add.resize(room);
    }
    if (add.empty()) return;
    text.insert(m_caret, add);
    m_caret += add.size();
    m_text = Utf8::Encode(text);
    ShowText();
    onValueChanged.Raise(m_text);
}

void InputField::ShowText() {
    if (Text* t = textComponent.Get()) {
        std::size_t count = Utf8::CodepointCount(m_text);
        // One mark per codepoint keeps the caret index valid for the masked text too.
        if (contentType == InputContentType::Password) {
            std::string dots;
            for (std::size_t i = 0; i < count; ++i) dots += "\xE2\x80\xA2";
            t->text = dots;
        } else {
            t->text = m_text;
        }
    }
    // The placeholder is hidden by a clear tint, so its object stays active and its own colour is
    // untouched.
    if (Graphic* p = placeholder.Get()) p->SetTint(Color(1, 1, 1, m_text.empty() ? 1.f : 0.f));
}

// Going through the event system also deselects whatever was selected before; without one the
// field focuses itself.
void InputField::ActivateInputField() {
    if (EventSystem* events = EventSystem::Current()) events->SetSelected(GetGameObject());
    else OnSelect();
}

void InputField::DeactivateInputField() {
    EventSystem* events = EventSystem::Current();
    // Clearing the selection ends the edit through OnDeselect. A field that is focused but not
    // selected has to end it directly.
    if (events && events->CurrentSelected() == GetGameObject()) events->SetSelected(nullptr);
    else if (m_focused) EndEdit(false);
}

void InputField::OnSelect() {
    // Selecting a focused field again must not move the caret to the end.
    if (m_focused || !IsInteractable()) return;
    m_focused = true;
    m_caret = Utf8::CodepointCount(m_text);
    m_blink = 0;
    if (auto* input = InputSystem::Current()) input->textInputWanted = true;
}

void InputField::OnDeselect() {
    if (m_focused) EndEdit(false);
}

void InputField::EndEdit(bool submit) {
    // Cleared before any handler runs, so one that deselects the field does not end the edit
    // twice. Handlers then run in order: onSubmit if submitted, the stored actions, onEndEdit.
    m_focused = false;
    if (auto* input = InputSystem::Current()) input->textInputWanted = false;
    if (Image* caret = m_caretImage.Get()) caret->GetGameObject()->SetActive(false);
    if (submit) onSubmit.Raise(m_text);
    onEndEditActions.Invoke(m_text);
    onEndEdit.Raise(m_text);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // A disabled field must not go on asking for text input.
    if (m_focused) DeactivateInputField();
}

void InputField::Update() {
    Selectable::Update();
    if (!m_focused) return;
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) || Input::GetKeyDown(KeyCode::Escape)) {
        // Escape keeps what was typed and only leaves out onSubmit.
        EndEdit(!Input::GetKeyDown(KeyCode::Escape));
        // Already ended: the deselection that follows finds nothing to end.
        EventSystem* events = EventSystem::Current();
        if (events && events->CurrentSelected() == GetGameObject()) events->SetSelected(nullptr);
        return;
    }
    // Insert changes m_text and the caret, and its handlers may set the text again, so the text is
    // decoded only afterwards.
    if (!Input::InputString().empty()) Insert(Utf8::Decode(Input::InputString()));
    std::u32string text = Utf8::Decode(m_text);
    bool changed = false;
    if (Input::GetKeyDown(KeyCode::Backspace) && m_caret > 0) {
        // Removes the codepoint before the caret: in "abc" with the caret at 2, "b" goes and the
        // caret moves to 1.
        text.erase(--m_caret, 1);
        changed = true;
    }
    if (Input::GetKeyDown(KeyCode::Delete) && m_caret < text.size()) {
        text.erase(m_caret, 1);
        changed = true;
    }
    if (Input::GetKeyDown(KeyCode::Left) && m_caret > 0) --m_caret;
    if (Input::GetKeyDown(KeyCode::Right) && m_caret < text.size()) ++m_caret;
    if (Input::GetKeyDown(KeyCode::Home)) m_caret = 0;
    if (Input::GetKeyDown(KeyCode::End)) m_caret = text.size();
    if (changed) {
        m_text = Utf8::Encode(text);
        ShowText();
        onValueChanged.Raise(m_text);
    }
}

void InputField::PlaceCaret() {
    Image* caret = m_caretImage.Get();
    Text* t = textComponent.Get();
    if (!caret) return;
    m_blink += Time::UnscaledDeltaTime();
    // A rate of 0.5 shows the caret for half a second and hides it for the next; 0 or less keeps
    // it steady. Unscaled time keeps it blinking when game time is stopped.
    bool visible = m_focused && (caretBlinkRate <= 0 || std::fmod(m_blink, 2 * caretBlinkRate) < caretBlinkRate);
    caret->GetGameObject()->SetActive(visible);
    if (!visible || !t) return;
    // Measured at the text's own size, so the caret sits after the glyphs before it.
    TextStyle style;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(t->fontSize)));
    style.bold = t->bold;
    std::u32string shown = Utf8::Decode(t->text);
    float before = TextRasterizer::LineWidth(std::u32string_view(shown).substr(0, std::min(m_caret, shown.size())), style);
    float all = TextRasterizer::LineWidth(shown, style);
    // The caret is anchored where the line is aligned, then moved by the width before it less the
    // line's share. With 60 of 100 units before it, that is 60 for left, 10 for centre and -40 for
    // right.
    float anchor = t->HorizontalAlignment() == HorizontalAlign::Left ? 0.f : t->HorizontalAlignment() == HorizontalAlign::Center ? 0.5f : 1.f;
    auto* rt = caret->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {anchor, 0.5f};
    rt->sizeDelta = {std::max(2.f, t->fontSize * 0.08f), t->fontSize * 1.15f};
    rt->SetAnchoredPosition({before - all * anchor, 0});
    caret->color = caretColor;
}

void InputField::LateUpdate() { PlaceCaret(); }

void InputField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    // Visited directly, so neither Filter nor onValueChanged is involved.
    v.Field("text", m_text);
    v.Field("textComponent", textComponent);
    v.Field("placeholder", placeholder);
    v.Field("contentType", contentType);
    v.Field("characterLimit", characterLimit);
    v.Field("caretBlinkRate", caretBlinkRate);
    v.Field("caretColor", caretColor);
    // This key holds the stored actions; the onEndEdit event for code is not visited.
    v.Field("onEndEdit", onEndEditActions);
}

} // namespace engine
