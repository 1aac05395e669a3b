/*
 * Draws one row of the edited record and forwards the operator's actions to the parent screen,
 * identified by the row's path. It changes no record data itself: edits, opening, adding and
 * removing are requests, and the new state arrives through the next Set. Between calls it keeps
 * the path, the open state, the stripe and the text last shown or entered.
 */
#include "game/app/admin/ItemUserData.h"

#include "game/app/admin/SceneScript_Admin.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace Lumivale::Helper {

namespace {

void Show(engine::Component* component, bool shown) {
    // Switches the whole object that holds the component, not just the component.
    if (component) component->GetGameObject()->SetActive(shown);
}

} // namespace

void ItemUserData::Set(const EditedRecord::Row& row, int index) {
    m_path = row.path;
    m_open = row.open;
    // Stored rather than applied here, because ShowRefused picks the colour and needs it to
    // restore the stripe.
    m_striped = index % 2 == 1;
    bool isValue = row.kind == EditedRecord::RowKind::Value;
    if (text_Label) {
        text_Label->SetText(row.key);
        text_Label->bold = !isValue;
    }
    float indent = indentPerLevel * static_cast<float>(row.depth);
    if (le_Indent) le_Indent->preferredWidth = indent;
    // The label gives up the width the indent takes, so values stay aligned, but keeps at least a
    // third: with a width of 300 and an indent of 240 it gets 100, not 60.
    if (le_Label) le_Label->preferredWidth = std::max(labelWidth / 3, labelWidth - indent);
    // Each part is shown or hidden on every call, so a row can change from a value to a container
    // and back.
    Show(if_Value.Get(), isValue);
    if (isValue && if_Value) {
        m_shown = row.text;
        // Filling the field must not count as an edit, hence the call without notification.
        if_Value->SetTextWithoutNotify(row.text);
    }
    Show(text_Summary.Get(), !isValue);
    if (!isValue && text_Summary) text_Summary->SetText(row.text);
    Show(btn_Open.Get(), !isValue);
    if (img_Open) img_Open->SetSprite(row.open ? "admin/chevron_down" : "admin/chevron_right");
    Show(btn_Add.Get(), row.kind == EditedRecord::RowKind::List);
    Show(btn_Remove.Get(), row.inList);
    ShowRefused(row.refused);
}

void ItemUserData::ShowRefused(bool refused) {
    // A refusal takes precedence over the stripe.
    if (img_Background) img_Background->color = refused ? refusedColor : m_striped ? stripeColor : rowColor;
}

void ItemUserData::OnEndEdit_Value(const std::string& text) {
    // Leaving the field without a change reports nothing. Since the entered text is remembered,
    // ending the edit again with the same text, even a refused one, is not reported twice.
    if (text == m_shown) return;
    m_shown = text;
    if (parent) parent->OnValueEdited(*this, text);
}

void ItemUserData::OnBtn_Open() {
    // Asks for the opposite state; m_open itself changes only in Set.
    if (parent) parent->OnRowOpened(m_path, !m_open);
}

void ItemUserData::OnBtn_Add() {
    if (parent) parent->OnListAppend(m_path);
}

void ItemUserData::OnBtn_Remove() {
    if (parent) parent->OnListRemove(m_path);
}

void ItemUserData::Fields(engine::FieldVisitor& v) {
    v.Field("parent", parent);
    v.Field("text_Label", text_Label);
    v.Field("if_Value", if_Value);
    v.Field("text_Summary", text_Summary);
    v.Field("le_Indent", le_Indent);
    v.Field("le_Label", le_Label);
    v.Field("labelWidth", labelWidth);
    v.Field("btn_Open", btn_Open);
    v.Field("img_Open", img_Open);
    v.Field("btn_Add", btn_Add);
    v.Field("btn_Remove", btn_Remove);
    v.Field("img_Background", img_Background);
    v.Field("indentPerLevel", indentPerLevel);
    v.Field("rowColor", rowColor);
    v.Field("stripeColor", stripeColor);
    v.Field("refusedColor", refusedColor);
}

} // namespace Lumivale::Helper
