#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/ui/LayoutSizes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Component;
class IListViewDataSource;
class ListViewCell;
class RectTransform;
class ScrollRect;

// A long list on a scroll view in which only the rows in view exist: rows that scroll out are
// hidden and handed out again for the rows that scroll in. The data source says how many rows
// there are, how long each is, and fills a cell for a row. The list sizes the scroll view's
// content and places the cells in it (stretched across, `spacing` apart, inside `padding`).
class RecyclingListView : public Behaviour {
public:
    enum class Direction { Vertical, Horizontal };

    Direction direction = Direction::Vertical;
    float spacing = 0;
    RectOffset padding;
    Ref<ScrollRect> scrollRect;  // the scroll view; this object's when unset

    // The source of the rows; a component source is dropped when it is destroyed.
    void SetDataSource(IListViewDataSource* source);
    // A cell made from `cellTemplate` for the source to fill: one waiting to be reused, or a new copy.
    ListViewCell* GetCellView(const ListViewCell* cellTemplate);

    // Asks the source again for every row. The scroll position goes back to the start unless
    // `keepPosition`, when it stays (within the new length).
    void ReloadData(bool keepPosition = false);
    // Has every visible cell show its row again.
    void RefreshActiveCellViews();

    int NumberOfCells() const { return static_cast<int>(m_offsets.size()); }
    // How far the list is scrolled from its start, in canvas units (0 at the top or left).
    float ScrollPosition() const;
    void SetScrollPosition(float position);
    // The furthest the list scrolls: content length less the view's.
    float ScrollSize() const;
    // Scrolls so that the row is the first in view, `spacing` below the view's start.
    void JumpToDataIndex(int dataIndex);
    // Where a row starts along the content, from the content's start.
    float RowOffset(int dataIndex) const;

    // The visible cells (in no particular order) and the cells made so far, shown or waiting.
    const std::vector<Ref<ListViewCell>>& ActiveCells() const { return m_active; }
    ListViewCell* ActiveCellFor(int dataIndex) const;
    std::size_t CreatedCellCount() const { return m_active.size() + m_recycled.size(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Fields(FieldVisitor& v) override;

private:
    ScrollRect* Scroll() const;
    RectTransform* Content() const;
    IListViewDataSource* Source() const;
    float ViewLength() const;
    void PrepareContent();
    void Recycle(ListViewCell* cell);
    void PlaceCell(ListViewCell& cell, int dataIndex);
    // Makes the cells match the rows in view.
    void UpdateVisibleCells();

    IListViewDataSource* m_source = nullptr;
    Ref<Component> m_sourceOwner;
    bool m_sourceIsComponent = false;
    std::vector<float> m_offsets;  // start of each row along the content
    std::vector<float> m_ends;     // and its end
    float m_contentLength = 0;
    std::vector<Ref<ListViewCell>> m_active;    // shown children of the content
    std::vector<Ref<ListViewCell>> m_recycled;  // hidden children waiting for reuse
    float m_shownPosition = -1;
    float m_shownViewLength = -1;
    Subscription m_scrolled;  // the scroll view's moves, while enabled
};

NLOHMANN_JSON_SERIALIZE_ENUM(RecyclingListView::Direction, {{RecyclingListView::Direction::Vertical, "Vertical"},
                                                            {RecyclingListView::Direction::Horizontal, "Horizontal"}})

} // namespace engine
