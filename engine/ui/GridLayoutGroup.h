#pragma once

#include "engine/ui/LayoutGroup.h"

#include <nlohmann/json.hpp>

namespace engine {

// Children in cells of `cellSize`, `spacing` apart, filling rows (or columns, by `startAxis`) from
// `startCorner` and wrapping when the rectangle is full, or after `constraintCount` columns or rows.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{};
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    LayoutSizes GetLayoutSizes(int axis) const override;
    void SetChildrenAlongAxis(RectTransform& rect, int axis) override;
    void Fields(FieldVisitor& v) override;

private:
    // How many cells fit across `length` along the axis (at least 1).
    int CellsFitting(int axis, float length) const;
};

NLOHMANN_JSON_SERIALIZE_ENUM(GridLayoutGroup::Corner, {{GridLayoutGroup::Corner::UpperLeft, "UpperLeft"},
                                                       {GridLayoutGroup::Corner::UpperRight, "UpperRight"},
                                                       {GridLayoutGroup::Corner::LowerLeft, "LowerLeft"},
                                                       {GridLayoutGroup::Corner::LowerRight, "LowerRight"}})
NLOHMANN_JSON_SERIALIZE_ENUM(GridLayoutGroup::StartAxis, {{GridLayoutGroup::StartAxis::Horizontal, "Horizontal"},
                                                          {GridLayoutGroup::StartAxis::Vertical, "Vertical"}})
NLOHMANN_JSON_SERIALIZE_ENUM(GridLayoutGroup::Constraint, {{GridLayoutGroup::Constraint::Flexible, "Flexible"},
                                                           {GridLayoutGroup::Constraint::FixedColumnCount, "FixedColumnCount"},
                                                           {GridLayoutGroup::Constraint::FixedRowCount, "FixedRowCount"}})

} // namespace engine
