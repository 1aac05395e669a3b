/*
 * Works out how much room a grid of equal cells asks for and puts the children into those cells.
 * Sizes are asked for one axis at a time, and the flexible height depends on the rectangle's
 * current width, so the width has to be settled first. Placement waits for the vertical pass and
 * then sets both axes together. The cell size alone decides the children's size; what they ask for
 * is not read.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {
// Rounds up: 7 children in lines of 3 give (7 + 2) / 3 = 3 lines.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }
float Along(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
} // namespace

// The last cell needs no gap after it, so one spacing is added to the length: 320 units with cells
// of 100 and spacing 10 give 330 / 110 = 3. The 0.001 keeps rounding error from turning an exact
// fit into one cell fewer.
int GridLayoutGroup::CellsFitting(int axis, float length) const {
    float step = Along(cellSize, axis) + Along(spacing, axis);
    if (step <= 0) return INT_MAX;
    return std::max(1, static_cast<int>(std::floor((length - padding.Along(axis) + Along(spacing, axis) + 0.001f) / step)));
}

LayoutSizes GridLayoutGroup::GetLayoutSizes(int axis) const {
    const int count = static_cast<int>(LayoutChildren().size());
    int minCells = 1, preferredCells = 1;
    const int fixed = std::max(1, constraintCount);
    if (axis == 0) {
        // A fixed column count is asked for in full, even with fewer children.
        if (constraint == Constraint::FixedColumnCount) minCells = preferredCells = fixed;
        else if (constraint == Constraint::FixedRowCount) minCells = preferredCells = CeilDiv(count, fixed);
        else preferredCells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    } else {
        if (constraint == Constraint::FixedColumnCount) minCells = CeilDiv(count, fixed);
        else if (constraint == Constraint::FixedRowCount) minCells = fixed;
        else minCells = CeilDiv(count, CellsFitting(0, GetComponent<RectTransform>()->Size().x));
        preferredCells = minCells;
    }
    // Padding plus the cells and the gaps between them: 3 cells of 100, spacing 10 and padding 20
    // make 20 + 330 - 10 = 340.
    auto span = [&](int cells) {
        return padding.Along(axis) + (Along(cellSize, axis) + Along(spacing, axis)) * cells - Along(spacing, axis);
    };
    return {span(minCells), span(std::max(minCells, preferredCells)), 0};
}

void GridLayoutGroup::SetChildrenAlongAxis(RectTransform& rect, int axis) {
    // Cells are placed in one go once both axes are known.
    if (axis == 0) return;
    const auto children = LayoutChildren();
    const int count = static_cast<int>(children.size());
    // Without children the clamps below would get an upper bound of 0, under their lower bound of
    // 1.
    if (count == 0) return;
    const Vec2 size = rect.Size();
    int columns = 1, rows = 1;
    const int fixed = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = fixed;
        if (count > columns) rows = CeilDiv(count, columns);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = fixed;
        if (count > rows) columns = CeilDiv(count, rows);
    } else {
        columns = CellsFitting(0, size.x);
        rows = CellsFitting(1, size.y);
    }
    const bool rowsFirst = startAxis == StartAxis::Horizontal;
    const int perLine = rowsFirst ? columns : rows;
    int usedColumns, usedRows;
    // Only lines and cells in use count towards the block being aligned: 2 children in a grid 4
    // columns wide are aligned as 2 columns.
    if (rowsFirst) {
        usedColumns = std::clamp(columns, 1, count);
        usedRows = std::clamp(rows, 1, CeilDiv(count, perLine));
    } else {
        usedRows = std::clamp(rows, 1, count);
        usedColumns = std::clamp(columns, 1, CeilDiv(count, perLine));
    }
    const Vec2 required{usedColumns * cellSize.x + (usedColumns - 1) * spacing.x, usedRows * cellSize.y + (usedRows - 1) * spacing.y};
    const Vec2 start{StartOffset(0, required.x, size.x), StartOffset(1, required.y, size.y)};
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < count; ++i) {
        // Cells are numbered from the top left and mirrored within the used block for other
        // corners. With 3 per row, child 3 gets x 0, y 1; from the right its x becomes 2.
        int x = rowsFirst ? i % perLine : i / perLine;
        int y = rowsFirst ? i / perLine : i % perLine;
        if (fromRight) x = usedColumns - 1 - x;
        if (fromBottom) y = usedRows - 1 - y;
        SetChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

void GridLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    v.Field("cellSize", cellSize);
    v.Field("spacing", spacing);
    v.Field("startCorner", startCorner);
    v.Field("startAxis", startAxis);
    v.Field("constraint", constraint);
    v.Field("constraintCount", constraintCount);
}

} // namespace engine
