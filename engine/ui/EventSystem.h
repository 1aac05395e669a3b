#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

#include <cstdint>
#include <map>

namespace engine {

class GameObject;
class UiTree;
struct Touch;

// Turns the frame's pointers (touches, or the mouse when no finger is down) into pointer events for
// the topmost UI object under each: enter, exit, down, up, click, begin drag, drag, end drag, scroll.
// A press that turns into a drag handled further up (a scroll view under a button) gives up its click.
class EventSystem {
public:
    explicit EventSystem(const UiTree& tree);
    ~EventSystem();
    static EventSystem* Current();

    void Process();

    GameObject* CurrentSelected() const { return m_selected.Get(); }
    // Deselects the old object and selects the new one (text fields take the keyboard).
    void SetSelected(GameObject* object);
    // True when the pointer (the mouse: -1) is over an object that takes the pointer.
    bool IsPointerOverGameObject(std::int64_t pointerId = -1) const;
    GameObject* Raycast(Vec2 screen) const;

    // Screen pixels a pressed pointer must move before a drag begins (scaled for the screen).
    float dragThreshold = 10;

private:
    void ProcessTouch(const Touch& touch);
    void ProcessMouse();
    void Press(PointerEventData& data, GameObject* hit);
    void Release(PointerEventData& data, GameObject* hit);
    void Drag(PointerEventData& data);
    void EnterExit(PointerEventData& data, GameObject* hit);
    float Threshold() const;

    const UiTree& m_tree;
    std::map<std::int64_t, PointerEventData> m_pointers;
    Ref<GameObject> m_selected;
    Vec2 m_lastMouse{};
    bool m_mouseSeen = false;
};

} // namespace engine
