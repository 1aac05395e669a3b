#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

#include <cstdint>
#include <vector>

namespace engine {

class GameObject;

// One pointer (the mouse, or a finger) as the event system tracks it. Positions are screen pixels.
struct PointerEventData {
    std::int64_t pointerId = -1;  // -1 for the mouse
    Vec2 position{};
    Vec2 delta{};
    Vec2 pressPosition{};
    Vec2 scrollDelta{};
    int button = 0;
    int clickCount = 0;
    double clickTime = -1;
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<GameObject> pointerEnter;      // the object under the pointer
    Ref<GameObject> pointerPress;      // the object that took the press
    Ref<GameObject> rawPointerPress;   // what was hit at the press
    Ref<GameObject> pointerDrag;       // the object that takes the drag
    std::vector<Ref<GameObject>> hovered;
};

// Components implement the events they want; the event system sends each to the topmost object
// under the pointer (or the first of its ancestors that handles it).
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
struct ISelectHandler { virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };

} // namespace engine
