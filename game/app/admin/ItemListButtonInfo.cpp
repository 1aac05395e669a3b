/*
 * Ties a displayed entry to its position in the list, which is all the parent receives on removal.
 */
#include "game/app/admin/ItemListButtonInfo.h"

#include "game/app/admin/SceneScript_InGameItems.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Text.h"

void ItemListButtonInfo::Set(int index, const std::string& label, const std::string& kind) {
    // The position is stored, not looked up later, so Set must run again whenever entries shift.
    idx = index;
    if (text_Label) text_Label->SetText(label);
    if (text_Kind) text_Kind->SetText(kind);
}

void ItemListButtonInfo::OnBtn_Remove() {
    if (parent) parent->RemoveAt(idx);
}

void ItemListButtonInfo::Fields(engine::FieldVisitor& v) {
    v.Field("parent", parent);
    v.Field("text_Label", text_Label);
    v.Field("text_Kind", text_Kind);
}
