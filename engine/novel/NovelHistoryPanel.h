#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/novel/ScriptPlayer.h"

#include <deque>

namespace engine {
class Button;
class GameObject;
class RectTransform;
class ScrollRect;
}

namespace engine::novel {

// The log of lines read so far, newest at the bottom, to scroll back through.
class NovelHistoryPanel : public Behaviour {
public:
    Ref<ScrollRect> scroll;
    Ref<RectTransform> content;
    Ref<GameObject> entryTemplate;  // a name and a text; copied for each line
    Ref<Button> closeButton;

    void Open(const std::deque<HistoryEntry>& history);
    void Close();
    bool IsOpen() const;

    void Awake() override;
    void Fields(FieldVisitor& v) override;
};

} // namespace engine::novel
