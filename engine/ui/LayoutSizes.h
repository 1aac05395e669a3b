#pragma once

#include <nlohmann/json.hpp>

namespace engine {

// What a rectangle asks of the layout along one axis: its least size, the size it would like, and
// its share of any room left over (0: none).
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

// Something that has a size of its own to report to layout groups and size fitters (a text, a group).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Axis 0 is horizontal, 1 vertical.
    virtual LayoutSizes GetLayoutSizes(int axis) const = 0;
};

// Padding inside a layout group: [left, right, top, bottom] or {"left": …, "right": …, "top": …, "bottom": …}.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
    float Along(int axis) const { return axis == 0 ? Horizontal() : Vertical(); }
};

void to_json(nlohmann::json& j, const RectOffset& offset);
void from_json(const nlohmann::json& j, RectOffset& offset);

} // namespace engine
