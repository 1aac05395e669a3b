/*
 * Shows a message at once when no toast is visible and queues it otherwise. The first queued
 * message starts Act_ShowQueue, which waits for the toast object to go inactive, shows the next
 * message and ends once the queue is empty.
 */
#include "game/ui/Toast.h"

#include "game/ui/Sound_Shell.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

void Toast::Fields(engine::FieldVisitor& v) {
    v.Field("stToast", stToast);
    v.Field("tmp_Message", tmp_Message);
}

void Toast::Init() {
    messages.clear();
    isWaitToast = false;
}

bool Toast::IsShown() const { return stToast && stToast->ActiveSelf(); }

bool Toast::IsActive() const { return IsShown() || !messages.empty(); }

void Toast::OnShow(const std::string& message) {
    if (!IsShown()) {
        Display(message);
        return;
    }
    messages.push_back(message);
    // One task drains the whole queue; a second would compete for the same messages.
    if (!isWaitToast) StartTask(Act_ShowQueue());
}

void Toast::Display(const std::string& message) {
    if (tmp_Message) tmp_Message->SetText(message);
    if (const auto& sound = Sound_Shell::instance) sound->PlaySfx("toast");
    // Shown afresh, so its display animation starts over.
    if (stToast) {
        stToast->SetActive(false);
        stToast->SetActive(true);
    }
}

engine::Task Toast::Act_ShowQueue() {
    isWaitToast = true;
    while (!messages.empty()) {
        engine::WaitWhile whileShown([this] { return IsShown(); });
        co_await whileShown;
        // A frame, not a physics step: at time scale 0 no physics step comes.
        co_await engine::NextFrame{};
        // The message is popped only after Display, which takes it by reference; while it waits in
        // the queue, IsActive stays true.
        Display(messages.front());
        messages.pop_front();
    }
    isWaitToast = false;
}
