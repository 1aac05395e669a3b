#pragma once

#include "engine/core/ActionList.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

enum class InputContentType { Standard, Password, IntegerNumber };
NLOHMANN_JSON_SERIALIZE_ENUM(InputContentType, {{InputContentType::Standard, "Standard"},
                                                {InputContentType::Password, "Password"},
                                                {InputContentType::IntegerNumber, "IntegerNumber"}})

// A one-line text entry. A press focuses it (the keyboard opens); typing inserts at the caret,
// Backspace/Delete/arrows/Home/End edit; Return, Escape or a press elsewhere ends the edit and
// runs `onEndEditActions` (content's "onEndEdit", handed the text) and raises `onEndEdit` (Return
// also `onSubmit`). Password fields show dots.
class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    InputContentType contentType = InputContentType::Standard;
    int characterLimit = 0;  // 0: no limit
    float caretBlinkRate = 0.85f;
    Color caretColor = Color(0.2f, 0.2f, 0.25f, 1);
    Event<const std::string&> onValueChanged;
    ActionListOf<std::string> onEndEditActions;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    bool IsFocused() const { return m_focused; }
    std::size_t CaretPosition() const { return m_caret; }
    // Focus and unfocus from code (selects or deselects it in the event system).
    void ActivateInputField();
    void DeactivateInputField();

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnSelect() override;
    void OnDeselect() override;
    void Fields(FieldVisitor& v) override;

private:
    std::u32string Filter(std::u32string typed) const;
    void Insert(const std::u32string& typed);
    void EndEdit(bool submit);
    void ShowText();
    void PlaceCaret();

    std::string m_text;
    std::size_t m_caret = 0;  // in codepoints
    bool m_focused = false;
    float m_blink = 0;
    Ref<Image> m_caretImage;
};

} // namespace engine
