/*
 * Turns touches or the mouse state into hover, press, click, drag, scroll and selection events on
 * UI objects. Process prefers touches to the mouse, and for each pointer a raycast finds the
 * object under it. EnterExit, Press, Drag and Release then work on that pointer's
 * PointerEventData, kept in m_pointers between frames. Press records which object took the press
 * and which may take a drag, and Drag and Release depend on those records. Handlers can change
 * this state, so some of it is read again after an event is sent.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTree.h"

#include <algorithm>

namespace engine {

namespace {
EventSystem* g_current = nullptr;
constexpr double kDoubleClickSeconds = 0.3;

bool IsAncestorOrSelf(GameObject* ancestor, GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}
} // namespace

EventSystem::EventSystem(const UiTree& tree) : m_tree(tree) { g_current = this; }
EventSystem::~EventSystem() {
    // Clears the global only if it still points here, so destroying an older system leaves a newer
    // one current.
    if (g_current == this) g_current = nullptr;
}
EventSystem* EventSystem::Current() { return g_current; }

GameObject* EventSystem::Raycast(Vec2 screen) const { return m_tree.Raycast(screen); }

// Grows with tall screens but never shrinks: at a height of 2160 the threshold doubles, at 720 it
// stays as set.
float EventSystem::Threshold() const { return dragThreshold * std::max(1.f, Screen::Height() / 1080.f); }

void EventSystem::SetSelected(GameObject* object) {
    GameObject* old = m_selected.Get();
    if (old == object) return;
    // Stored before the events go out, so handlers that ask for the selection see the new one.
    m_selected = object;
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    // OnDeselect may have selected something else; this object then gets no OnSelect.
    if (object && m_selected.Get() == object)
        ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

bool EventSystem::IsPointerOverGameObject(std::int64_t pointerId) const {
    // A finger that has lifted has no entry any more and so is over nothing.
    auto it = m_pointers.find(pointerId);
    return it != m_pointers.end() && it->second.pointerEnter.Get() != nullptr;
}

void EventSystem::Process() {
    const auto& touches = Input::Touches();
    if (!touches.empty()) {
        // Copy: handlers may change input state.
        auto frameTouches = touches;
        for (const Touch& t : frameTouches) ProcessTouch(t);
        return;
    }
    auto* input = InputSystem::Current();
    // A mouse driven by touch is left out, or one finger would act as two pointers.
    if (input && !input->MouseDrivenByTouch()) ProcessMouse();
}

void EventSystem::EnterExit(PointerEventData& data, GameObject* hit) {
    GameObject* current = data.pointerEnter.Get();
    // With nothing hit now or nothing entered before, everything still listed as hovered gets an
    // exit, and a new hit then enters its whole chain of parents.
    if (!hit || !current) {
        for (auto it = data.hovered.rbegin(); it != data.hovered.rend(); ++it)
            ExecuteEvents::Execute<IPointerExitHandler>(it->Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        data.hovered.clear();
        data.pointerEnter = nullptr;
        current = nullptr;
        if (!hit) return;
    }
    if (current == hit) return;
    // Leave the objects up to the common ancestor; enter the new ones below it.
    GameObject* common = nullptr;
    // Moving between two sibling buttons on a panel makes the panel the common ancestor, so it
    // gets neither event. If the hit lies below the current object, that object is the common one
    // and gets no exit.
    for (GameObject* o = current; o && !common; o = o->Parent())
        if (IsAncestorOrSelf(o, hit)) common = o;
    for (GameObject* o = current; o && o != common; o = o->Parent()) {
        ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        // Empty references are dropped along with the object just left.
        std::erase_if(data.hovered, [o](const Ref<GameObject>& r) { return r.Get() == o || !r; });
    }
    data.pointerEnter = hit;
    for (GameObject* o = hit; o && o != common; o = o->Parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        data.hovered.emplace_back(o);
    }
}

void EventSystem::Press(PointerEventData& data, GameObject* hit) {
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.pressPosition = data.position;

    // Pressing outside the selected object (a text field) ends its selection.
    GameObject* selectable = ExecuteEvents::GetHandler<ISelectHandler>(hit);
    if (selectable) {
        // An object that is not interactable counts as none, so pressing it clears the selection.
        // A select handler without a Selectable can still be selected.
        auto* s = selectable->GetComponent<Selectable>();
        if (s && !s->IsInteractable()) selectable = nullptr;
    }
    if (selectable != m_selected.Get()) SetSelected(selectable);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that handles clicks but not presses must be recorded too, or Release would have
    // nothing to send the click to.
    if (!pressed) pressed = ExecuteEvents::GetHandler<IPointerClickHandler>(hit);
    double now = Time::UnscaledTime();
    if (pressed && pressed == data.pointerPress.Get() && now - data.clickTime < kDoubleClickSeconds) ++data.clickCount;
    else data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = hit;
    // Only looks up who would take a drag; Drag sends the events once the pointer has moved far
    // enough.
    data.pointerDrag = ExecuteEvents::GetHandler<IDragHandler>(hit);
}

void EventSystem::Release(PointerEventData& data, GameObject* hit) {
    GameObject* pressed = data.pointerPress.Get();
    // Goes to the object that took the press, wherever the pointer is now.
    if (pressed) ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickHandler = ExecuteEvents::GetHandler<IPointerClickHandler>(hit);
    // The release must be over the pressed object, so sliding off a button before letting go sends
    // no click.
    if (pressed && pressed == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
    data.eligibleForClick = false;
}

void EventSystem::Drag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    // Measured from where the press began, so slow movement adds up over frames while a slight
    // shake starts no drag.
    if (!data.dragging && Vec2::Distance(data.position, data.pressPosition) >= Threshold()) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    if (!data.dragging || (data.delta.x == 0 && data.delta.y == 0)) return;
    // The drag belongs to another object: the press gives up (no click).
    if (GameObject* pressed = data.pointerPress.Get(); pressed && pressed != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Read again, as the handlers called above may have changed it.
    if ((drag = data.pointerDrag.Get()))
        ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::ProcessTouch(const Touch& touch) {
    PointerEventData& data = m_pointers[touch.fingerId];
    data.pointerId = touch.fingerId;
    data.button = 0;
    data.position = touch.position;
    data.delta = touch.deltaPosition;
    GameObject* hit = m_tree.Raycast(touch.position);
    // Touches enter at their start and exit at their end only, so a finger sliding across other
    // objects does not hover them.
    if (touch.phase == TouchPhase::Began) {
        EnterExit(data, hit);
        Press(data, hit);
    }
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        Release(data, hit);
        // Comes after the release, so the up and click handlers still find the object in the hover
        // data.
        EnterExit(data, nullptr);
        // This ends the life of what data refers to, so nothing may use it afterwards.
        m_pointers.erase(touch.fingerId);
        return;
    }
    Drag(data);
}

void EventSystem::ProcessMouse() {
    PointerEventData& data = m_pointers[-1];
    data.pointerId = -1;
    data.button = 0;
    Vec2 position = Input::MousePosition();
    // The first frame has no earlier position to compare with, so it reports no movement.
    data.delta = m_mouseSeen ? position - m_lastMouse : Vec2{};
    data.position = position;
    m_lastMouse = position;
    m_mouseSeen = true;
    GameObject* hit = m_tree.Raycast(position);
    EnterExit(data, hit);
    // Press comes before release, so when both fall in one frame the release finds the press
    // recorded.
    if (Input::GetMouseButtonDown(0)) Press(data, hit);
    if (Input::GetMouseButton(0)) Drag(data);
    if (Input::GetMouseButtonUp(0)) Release(data, hit);
    Vec2 wheel = Input::MouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) {
        data.scrollDelta = wheel;
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(data); });
        // Cleared once sent, so later events of this pointer do not carry an old wheel movement.
        data.scrollDelta = {};
    }
}

} // namespace engine
