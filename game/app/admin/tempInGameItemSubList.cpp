/*
 * Fills one sub-code row and turns its fields into a list entry. Set stores the kind and the item
 * and puts the row into its fixed-count state; the add button passes the typed text through
 * ItemListCode::Entry and hands the result to the parent, which holds the list.
 */
#include "game/app/admin/tempInGameItemSubList.h"

#include "game/app/admin/ItemListCode.h"
#include "game/app/admin/SceneScript_InGameItems.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

void tempInGameItemSubList::Set(const ItemTypeInfo& kind, const std::string& subId) {
    info = kind;
    node = {};
    node.Item.code = kind.itemCode;
    node.Item.subCode = subId;
    if (tmp_SubId) tmp_SubId->SetText(subId);
    if (toggleIsRandom) {
        // Set without notifying, so the reset does not depend on OnToggle_Random; ShowRandom is
        // called directly below.
        toggleIsRandom->SetIsOnWithoutNotify(false);
        toggleIsRandom->SetInteractable(kind.isCountType);
    }
    SceneScript_InGameItems::ShowRandom(false, if_Count.Get(), if_min.Get(), if_max.Get());
    // Follows ShowRandom so that this setting on the count field is the last one made.
    if (if_Count) if_Count->SetInteractable(kind.isCountType);
}

void tempInGameItemSubList::OnToggle_Random(bool on) {
    SceneScript_InGameItems::ShowRandom(on, if_Count.Get(), if_min.Get(), if_max.Get());
}

void tempInGameItemSubList::OnBtn_Add() {
    if (!parent) return;
    ItemListCode::Amount amount;
    amount.random = toggleIsRandom && toggleIsRandom->IsOn();
    if (if_Count) amount.count = if_Count->GetText();
    if (if_min) amount.min = if_min->GetText();
    if (if_max) amount.max = if_max->GetText();
    std::string error;
    // The texts go in as typed; without an entry nothing is added and the error is shown under the
    // sub-code.
    auto entry = ItemListCode::Entry(node.Item.code, node.Item.subCode, info.isCountType, amount, error);
    if (!entry) {
        parent->ShowStatus(node.Item.subCode + ": " + error, true);
        return;
    }
    node = *entry;
    parent->AddEntry(node);
}

void tempInGameItemSubList::Fields(engine::FieldVisitor& v) {
    v.Field("parent", parent);
    v.Field("tmp_SubId", tmp_SubId);
    v.Field("toggleIsRandom", toggleIsRandom);
    v.Field("if_Count", if_Count);
    v.Field("if_min", if_min);
    v.Field("if_max", if_max);
}
