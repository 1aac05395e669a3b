/*
 * Shows a long list using row objects only for the rows in view. ReloadData asks the data source
 * for the size of each row and stores where it starts and ends; UpdateVisibleCells searches those
 * offsets for the visible range, hands back rows that left it and asks the source for rows that
 * entered. The source can get its cells from GetCellView, which prefers a recycled row of the same
 * template to a new copy. Scrolling, jumping and LateUpdate all lead to UpdateVisibleCells, which
 * works from the offsets of the last reload.
 */
#include "engine/ui/RecyclingListView.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/IListViewDataSource.h"
#include "engine/ui/ListViewCell.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace engine {

ScrollRect* RecyclingListView::Scroll() const {
    if (ScrollRect* s = scrollRect.Get()) return s;
    return GetComponent<ScrollRect>();
}

RectTransform* RecyclingListView::Content() const {
    ScrollRect* s = Scroll();
    return s ? s->content.Get() : nullptr;
}

IListViewDataSource* RecyclingListView::Source() const {
    // Once the owner reference tests empty, the raw pointer is no longer handed out. A source that
    // is not a component has no such check, so it must stay alive for as long as it is set.
    if (m_sourceIsComponent && !m_sourceOwner) return nullptr;
    return m_source;
}

void RecyclingListView::SetDataSource(IListViewDataSource* source) {
    m_source = source;
    // Gives null for a null source and for one that is not a component; Source then skips the
    // owner check.
    auto* owner = dynamic_cast<Component*>(source);
    m_sourceOwner = owner;
    m_sourceIsComponent = owner != nullptr;
}

float RecyclingListView::ViewLength() const {
    ScrollRect* s = Scroll();
    if (!s) return 0;
    RectTransform* view = s->viewport.Get() ? s->viewport.Get() : s->GetComponent<RectTransform>();
    if (!view) return 0;
    Vec2 size = view->Size();
    return direction == Direction::Vertical ? size.y : size.x;
}

float RecyclingListView::ScrollPosition() const {
    RectTransform* content = Content();
    if (!content) return 0;
    // Scrolling onward moves the content up in a vertical list but left in a horizontal one, so a
    // content x of -120 is a scroll position of 120.
    return direction == Direction::Vertical ? content->anchoredPosition.y : -content->anchoredPosition.x;
}

void RecyclingListView::SetScrollPosition(float position) {
    ScrollRect* s = Scroll();
    if (!s || !Content()) return;
    s->StopMovement();
    s->SetContentPosition(direction == Direction::Vertical ? Vec2{Content()->anchoredPosition.x, position}
                                                           : Vec2{-position, Content()->anchoredPosition.y});
    // Called directly as well as through the scroll event, so the rows are up to date on return
    // even while the list is not subscribed.
    UpdateVisibleCells();
}

float RecyclingListView::ScrollSize() const { return std::max(0.f, m_contentLength - ViewLength()); }

float RecyclingListView::RowOffset(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= NumberOfCells()) return 0;
    return m_offsets[static_cast<std::size_t>(dataIndex)];
}

void RecyclingListView::JumpToDataIndex(int dataIndex) {
    // The row before stays just out of view; the first row keeps the padding above it.
    float position = dataIndex <= 0 ? 0.f : RowOffset(dataIndex) - spacing;
    // Rows near the end cannot reach the start of the view: with content 1000 long, a view of 300
    // and no spacing, a row at 900 stops at 700.
    SetScrollPosition(std::clamp(position, 0.f, ScrollSize()));
}

ListViewCell* RecyclingListView::ActiveCellFor(int dataIndex) const {
    for (const auto& cell : m_active)
        if (cell && cell->dataIndex == dataIndex) return cell.Get();
    return nullptr;
}

ListViewCell* RecyclingListView::GetCellView(const ListViewCell* cellTemplate) {
    if (!cellTemplate) return nullptr;
    // Rows are matched by the template's object and not by their class, so two templates sharing a
    // cell class never swap rows.
    const std::uint64_t id = cellTemplate->GetGameObject()->InstanceId();
    for (auto it = m_recycled.begin(); it != m_recycled.end(); ++it) {
        ListViewCell* cell = it->Get();
        if (cell && cell->m_templateId == id) {
            // From here the row is in neither list until UpdateVisibleCells takes it over, so a
            // source should return the cell it asked for.
            m_recycled.erase(it);
            return cell;
        }
    }
    RectTransform* content = Content();
    if (!content) return nullptr;
    GameObject* copy = Instantiate(cellTemplate->GetGameObject(), content->GetTransform());
    ListViewCell* cell = copy ? copy->GetComponent<ListViewCell>() : nullptr;
    if (!cell) return nullptr;
    cell->m_templateId = id;
    return cell;
}

void RecyclingListView::PrepareContent() {
    RectTransform* content = Content();
    if (!content) return;
    // Anchors and pivot sit on the starting edge, so the content grows away from it and an
    // anchored position of 0 shows the first row.
    if (direction == Direction::Vertical) {
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, m_contentLength);
    } else {
        content->anchorMin = {0, 0};
        content->anchorMax = {0, 1};
        content->pivot = {0, 0.5f};
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, m_contentLength);
    }
}

// Does not touch m_active: the caller must take the row out of it, or the row would count as both
// shown and free.
void RecyclingListView::Recycle(ListViewCell* cell) {
    cell->dataIndex = -1;
    cell->cellIndex = -1;
    cell->GetGameObject()->SetActive(false);
    m_recycled.emplace_back(cell);
}

// The index must be a row of the last reload, because the offsets are read without a range check.
void RecyclingListView::PlaceCell(ListViewCell& cell, int dataIndex) {
    auto* rect = cell.GetComponent<RectTransform>();
    if (!rect) return;
    const float offset = m_offsets[static_cast<std::size_t>(dataIndex)];
    const float size = m_ends[static_cast<std::size_t>(dataIndex)] - offset;
    if (direction == Direction::Vertical) {
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->pivot = {0.5f, 1};
        // Across the list the row stretches with the content, less the padding: left 10 and right
        // 30 make it 40 narrower and shift its centre by -10.
        rect->sizeDelta = {-padding.Horizontal(), size};
        rect->SetAnchoredPosition({(padding.left - padding.right) * 0.5f, -offset});
    } else {
        rect->anchorMin = {0, 0};
        rect->anchorMax = {0, 1};
        rect->pivot = {0, 0.5f};
        rect->sizeDelta = {size, -padding.Vertical()};
        rect->SetAnchoredPosition({offset, (padding.bottom - padding.top) * 0.5f});
    }
}

void RecyclingListView::UpdateVisibleCells() {
    // Rows destroyed elsewhere leave empty references; with these gone, the recycling loop below
    // can use each cell without a check.
    std::erase_if(m_active, [](const Ref<ListViewCell>& c) { return !c; });
    std::erase_if(m_recycled, [](const Ref<ListViewCell>& c) { return !c; });
    const float position = ScrollPosition();
    const float view = ViewLength();
    // Remembered so that LateUpdate can tell whether the position or the view has changed since
    // these rows were chosen.
    m_shownPosition = position;
    m_shownViewLength = view;
    // This is an empty range: with no rows or no view length, the active rows are all recycled and
    // none is asked for.
    int first = 0, last = -1;
    if (!m_offsets.empty() && view > 0) {
        // The first row ending after the view's start, the last starting before its end.
        first = static_cast<int>(std::upper_bound(m_ends.begin(), m_ends.end(), position) - m_ends.begin());
        // Rows of 50 with spacing 10 start at 0, 60, 120, 180 and end at 50, 110, 170, 230.
        // Position 50 with a view of 130 gives first 1 and last 2: a row that only touches an edge
        // of the view is left out.
        last = static_cast<int>(std::lower_bound(m_offsets.begin(), m_offsets.end(), position + view) - m_offsets.begin()) - 1;
    }
    // Hand back the rows out of view first, so that the rows coming in reuse them.
    for (auto it = m_active.begin(); it != m_active.end();) {
        ListViewCell* cell = it->Get();
        if (cell->dataIndex < first || cell->dataIndex > last) {
            it = m_active.erase(it);
            Recycle(cell);
        } else {
            ++it;
        }
    }
    IListViewDataSource* source = Source();
    if (!source) return;
    for (int index = first; index <= last; ++index) {
        if (ActiveCellFor(index)) continue;
        ListViewCell* cell = source->GetCellView(*this, index, index - first);
        if (!cell) {
            Log::Error("list {}: the data source gave no cell for row {}", GetGameObject()->Path(), index);
            continue;
        }
        // A source may return a row it kept hold of itself, which can still be in the recycled
        // list; left there, it could be given out a second time.
        std::erase_if(m_recycled, [&](const Ref<ListViewCell>& c) { return c.Get() == cell; });
        // Indices and place are set before the row is activated, so a reused row already has its
        // new values when it becomes active.
        cell->dataIndex = index;
        cell->cellIndex = index - first;
        PlaceCell(*cell, index);
        cell->GetGameObject()->SetActive(true);
        m_active.emplace_back(cell);
    }
}

void RecyclingListView::ReloadData(bool keepPosition) {
    // Rows that will stay in view are handed back too, so the source gets to fill each visible row
    // again even when the position is kept.
    for (const auto& cell : m_active)
        if (cell) Recycle(cell.Get());
    m_active.clear();
    m_offsets.clear();
    m_ends.clear();
    IListViewDataSource* source = Source();
    const int count = source ? std::max(0, source->GetNumberOfCells(*this)) : 0;
    float offset = direction == Direction::Vertical ? padding.top : padding.left;
    for (int i = 0; i < count; ++i) {
        // A negative size would break the ascending order that the binary searches in
        // UpdateVisibleCells need.
        float size = std::max(0.f, source->GetCellViewSize(*this, i));
        m_offsets.push_back(offset);
        m_ends.push_back(offset + size);
        offset += size + spacing;
    }
    // No spacing follows the last row: with padding 5 at both ends, two rows of 50 and spacing 10,
    // the offset runs 5, 65, 125, drops to 115, and the length is 120.
    if (count > 0) offset -= spacing;
    m_contentLength = offset + (direction == Direction::Vertical ? padding.bottom : padding.right);
    PrepareContent();
    // Comes last because the clamp and the visible rows depend on the new length; a kept position
    // moves back if the list has become too short for it.
    SetScrollPosition(keepPosition ? std::clamp(ScrollPosition(), 0.f, ScrollSize()) : 0.f);
}

// Neither the row count nor the sizes are asked for again, so a change in either needs ReloadData.
void RecyclingListView::RefreshActiveCellViews() {
    for (const auto& cell : m_active)
        if (cell) cell->RefreshCellView();
}

void RecyclingListView::Start() {
    // A list that already has rows is not loaded twice. SetDataSource does not load by itself, so
    // a source set after this point needs a call to ReloadData.
    if (Source() && m_offsets.empty()) ReloadData();
}

void RecyclingListView::OnEnable() {
    // The handler holds `this`, so the subscription is kept in m_scrolled and dropped in
    // OnDisable.
    if (ScrollRect* s = Scroll()) m_scrolled = s->onValueChanged.Subscribe([this](Vec2) { UpdateVisibleCells(); });
}

void RecyclingListView::OnDisable() { m_scrolled.Reset(); }

void RecyclingListView::LateUpdate() {
    // The view may have been laid out anew (a resize, the first layout) or the content moved by code.
    if (ScrollPosition() != m_shownPosition || ViewLength() != m_shownViewLength) UpdateVisibleCells();
}

void RecyclingListView::Fields(FieldVisitor& v) {
    v.Field("direction", direction);
    v.Field("spacing", spacing);
    v.Field("padding", padding);
    v.Field("scrollRect", scrollRect);
}

} // namespace engine
