#pragma once

#include "game/app/admin/EditedRecord.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class LayoutElement;
class Text;
} // namespace engine

namespace Lumivale::Helper {

class SceneScript_Admin;

// One row of the record editor: a key and its value to edit, or a nested object or list that
// opens to show its members below (lists also take a copy of their last element, and each element
// can be removed). The row hands every change to the record editor, which keeps the record.
class ItemUserData final : public engine::Behaviour {
public:
    engine::Ref<SceneScript_Admin> parent;
    engine::Ref<engine::Text> text_Label;
    engine::Ref<engine::InputField> if_Value;
    engine::Ref<engine::Text> text_Summary;
    engine::Ref<engine::LayoutElement> le_Indent;
    engine::Ref<engine::LayoutElement> le_Label;  // narrows as the row indents, so values line up
    engine::Ref<engine::Button> btn_Open;
    engine::Ref<engine::Image> img_Open;
    engine::Ref<engine::Button> btn_Add;
    engine::Ref<engine::Button> btn_Remove;
    engine::Ref<engine::Image> img_Background;
    float indentPerLevel = 36;
    float labelWidth = 400;
    // The row's background: plain, every other row, and while it shows a refused edit.
    engine::Color rowColor = engine::Color::White();
    engine::Color stripeColor = engine::Color::FromRgba8(250, 247, 254);
    engine::Color refusedColor = engine::Color::FromRgba8(253, 232, 238);

    void Set(const EditedRecord::Row& row, int index);
    const std::string& Path() const { return m_path; }
    void ShowRefused(bool refused);

    // Wired in content: the value's end of edit and the row's buttons.
    void OnEndEdit_Value(const std::string& text);
    void OnBtn_Open();
    void OnBtn_Add();
    void OnBtn_Remove();

    void Fields(engine::FieldVisitor& v) override;

private:
    std::string m_path;
    std::string m_shown;  // the value's text as last shown, so an end of edit without a change is no edit
    bool m_open = false;
    bool m_striped = false;
};

} // namespace Lumivale::Helper
