/*
 * Keeps a copy of the kind it was given and reports that copy to the composer when pressed. The
 * press does not colour the button; that takes a separate call to ShowSelected.
 */
#include "game/app/admin/ItemButtonInfo.h"

#include "game/app/admin/SceneScript_InGameItems.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

void ItemButtonInfo::Set(const ItemTypeInfo& kind) {
    info = kind;
    if (text_Label) text_Label->SetText(fmt::format("{0} : {1}", kind.itemCode, kind.itemDesc));
    // Giving the button a kind also clears its highlight, so a selection must be shown again after
    // Set.
    ShowSelected(false);
}

void ItemButtonInfo::ShowSelected(bool selected) {
    if (img_Background) img_Background->color = selected ? selectedColor : normalColor;
}

void ItemButtonInfo::OnBtn_Select() {
    if (parent) parent->SetReferenceItem(info);
}

void ItemButtonInfo::Fields(engine::FieldVisitor& v) {
    v.Field("parent", parent);
    v.Field("text_Label", text_Label);
    v.Field("img_Background", img_Background);
    v.Field("normalColor", normalColor);
    v.Field("selectedColor", selectedColor);
}
