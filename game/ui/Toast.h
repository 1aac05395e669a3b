#pragma once

#include "game/app/ManagerSingleton.h"

#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <deque>
#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

// Short messages, one at a time: a message that comes while another shows waits in the queue. The
// toast object hides itself when its display animation ends.
class Toast : public ManagerSingleton<Toast> {
public:
    engine::Ref<engine::GameObject> stToast;
    engine::Ref<engine::Text> tmp_Message;
    std::deque<std::string> messages;  // oldest first
    bool isWaitToast = false;          // the queue task runs

    void OnShow(const std::string& message);
    // A message is on screen or waiting.
    bool IsActive() const;

    void Fields(engine::FieldVisitor& v) override;

protected:
    void Init() override;

private:
    bool IsShown() const;
    void Display(const std::string& message);
    engine::Task Act_ShowQueue();
};
