/*
 * Fills one wardrobe cell from a list entry and passes a selection on to the list controller.
 * SetData keeps its own copy of the entry, and OnSelected sends that copy, so SetData has to come
 * first; an empty cell selects nothing.
 */
#include "game/episode/RowCellView_SkinList.h"

#include "game/episode/HomeAccess.h"
#include "game/episode/SkinListController.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace HomeAccess;

void RowCellView_SkinList::SetData(std::int32_t dataIndex, const SkinListInfo* data, SkinListController* parent, bool owned,
                                   const std::string* picture) {
    DataIndex = dataIndex;
    parentCtrl = parent;
    m_data = data ? std::optional<SkinListInfo>(*data) : std::nullopt;
    Show(stContainer, data != nullptr);
    if (!data) {
        Show(stLock, false);
        return;
    }
    if (picture && Icon) Icon->SetSprite(*picture);
    if (BtnSellect) BtnSellect->SetInteractable(data->isValid);
    Show(stLock, !data->isValid);
    if (owned) {
        Show(stNoneHaved, false);
        if (tmp_Price) tmp_Price->SetText("");
    } else {
        Show(stNoneHaved, true);
        if (tmp_Preview) tmp_Preview->SetText(data->isValid ? "Preview" : "Coming Soon");
    }
    // All marks go off first, since a cell filled before may still show the last entry's mark.
    for (const auto& mark : tier) Show(mark, false);
    const std::int64_t mark = data->tier - 2;  // tiers 2, 3, 4 show marks 1, 2, 3
    // Tier 1 gives -1 and tier 5 gives 3, past a list of three, so neither shows a mark. The sign
    // is tested before the cast to an unsigned type.
    if (mark >= 0 && static_cast<std::size_t>(mark) < tier.size()) Show(tier[static_cast<std::size_t>(mark)], true);
}

void RowCellView_SkinList::OnSelected() {
    if (!m_data || !parentCtrl) return;
    // The not-owned flag is read back from the group SetData showed or hid, so that group's active
    // state is data as well as display.
    parentCtrl->OnSellectedSkin(*m_data, stNoneHaved && stNoneHaved->ActiveSelf());
}

void RowCellView_SkinList::Fields(engine::FieldVisitor& v) {
    v.Field("Icon", Icon);
    v.Field("tmp_Price", tmp_Price);
    v.Field("tmp_Preview", tmp_Preview);
    v.Field("stContainer", stContainer);
    v.Field("stNoneHaved", stNoneHaved);
    v.Field("BtnSellect", BtnSellect);
    v.Field("stLock", stLock);
    v.Field("tier", tier);
}
