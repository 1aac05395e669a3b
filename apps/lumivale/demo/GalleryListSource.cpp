/*
 * Supplies a recycling list with its row count, row height and filled cells, and writes a status
 * line about what is on screen. Start connects it to the list, which then calls back for cells as
 * it needs them. The status is worked out again each frame from the active cells.
 */
#include "apps/lumivale/demo/GalleryListSource.h"

#include "apps/lumivale/demo/GalleryListRow.h"
#include "game/app/Util.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <climits>

namespace lumivale {

using namespace engine;

int GalleryListSource::GetNumberOfCells(RecyclingListView&) { return rows; }

float GalleryListSource::GetCellViewSize(RecyclingListView&, int) { return rowHeight; }

// The template must carry a GalleryListRow, because the cast is not checked. If the view returns
// no cell, null is passed on.
ListViewCell* GalleryListSource::GetCellView(RecyclingListView& view, int dataIndex, int) {
    auto* row = static_cast<GalleryListRow*>(view.GetCellView(cellTemplate.Get()));
    if (row) row->Show(dataIndex, rows);
    return row;
}

void GalleryListSource::JumpToRow(int row) {
    // Rows are counted from 1 here and from 0 in the list. With 1000 rows, 0 goes to index 0 and
    // 5000 to 999; the inner max keeps the clamp's bounds in order when there are no rows.
    if (RecyclingListView* view = list.Get()) view->JumpToDataIndex(std::clamp(row, 1, std::max(1, rows)) - 1);
}

void GalleryListSource::Reload(bool keepPosition) {
    if (RecyclingListView* view = list.Get()) view->ReloadData(keepPosition);
}

void GalleryListSource::Start() {
    if (RecyclingListView* view = list.Get()) {
        // The source must be set before the reload, which needs it to ask for rows.
        view->SetDataSource(this);
        view->ReloadData();
    }
}

void GalleryListSource::LateUpdate() {
    RecyclingListView* view = list.Get();
    Text* line = status.Get();
    if (!view || !line) return;
    // Starting values that any real index replaces; last stays -1 when no cell is active, which
    // selects "No rows".
    int first = INT_MAX, last = -1;
    for (const auto& cell : view->ActiveCells()) {
        if (!cell) continue;
        first = std::min(first, cell->dataIndex);
        last = std::max(last, cell->dataIndex);
    }
    std::string text = last < 0 ? "No rows" : "Rows " + Util::GroupThousands(first + 1) + "–" + Util::GroupThousands(last + 1) + " of " +
                                                  Util::GroupThousands(rows) + " on " + std::to_string(view->CreatedCellCount()) + " cells";
    // The text is passed on only when it differs, so an unchanged list does not touch the label
    // every frame.
    if (text != m_shown) {
        m_shown = text;
        line->SetText(text);
    }
}

void GalleryListSource::Fields(FieldVisitor& v) {
    v.Field("list", list);
    v.Field("cellTemplate", cellTemplate);
    v.Field("status", status);
    v.Field("rows", rows);
    v.Field("rowHeight", rowHeight);
}

} // namespace lumivale
