#pragma once

#include "engine/core/Behaviour.h"

#include <cstdint>

namespace engine {

// A row of a recycling list view: the component at the root of the row's template. A game's rows
// derive from it to hold their widgets; the list reuses a row for other indices as it scrolls.
class ListViewCell : public Behaviour {
public:
    // The row shown (-1 while the cell waits to be reused) and its place among the visible rows.
    int dataIndex = -1;
    int cellIndex = -1;

    // Asked to show its row again (RecyclingListView::RefreshActiveCellViews).
    virtual void RefreshCellView() {}

private:
    friend class RecyclingListView;
    std::uint64_t m_templateId = 0;  // the template it was made from, for reuse
};

} // namespace engine
