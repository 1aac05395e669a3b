/*
 * Checks that keys in clips and timelines call methods on scene objects as their JSON describes.
 * Templates bring in a player and a child holding CallLog, whose one method writes to a global
 * list, and the tests compare that list with the calls they expect. Component and method names are
 * checked when a clip is read, but target paths when the call is made, so the two kinds of mistake
 * show up in different places.
 */
#include "tests/anim/AnimTestScene.h"
#include "tests/engine/TempContent.h"
#include "tests/support/LogCapture.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Timeline.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/TemplateLibrary.h"

#include <vector>

using namespace engine;

namespace {

// Global because the CallLog objects are created from JSON and the tests hold no pointer to them.
std::vector<std::string> g_calls;

// A scene method that content calls: notes its argument.
class CallLog : public Behaviour {
public:
    void Note(const std::string& what) { g_calls.push_back(what); }
};

class EventActionTest : public animtest::AnimTestScene {
protected:
    // Registration comes before any content that names CallLog is read. The list outlives the
    // fixture, so it is emptied for each test.
    EventActionTest() {
        ComponentRegistry::Instance().Register<CallLog>("CallLog").Method("Note", &CallLog::Note);
        g_calls.clear();
    }
    // Runs before the members are destroyed, so the templates are cleared while the content folder
    // still exists.
    ~EventActionTest() override { TemplateLibrary::Instance().Clear(); }

    // Returns null after noting the failure, since ASSERT cannot be used in a function that
    // returns a value. Callers must check the result.
    GameObject* Load(const std::string& name) {
        std::vector<LoadError> errors;
        auto object = TemplateLibrary::Instance().CreateDetached(name, &errors);
        EXPECT_TRUE(object) << JoinErrors(errors);
        return object ? GameObject::Attach(std::move(object), scene) : nullptr;
    }

    TempContent content;
};

// A toast that notes its middle and hides itself at its clip's end; shown again, it plays again.
TEST_F(EventActionTest, ClipKeysCallTheirActionsOncePerPass) {
    // The clip has no tracks, so its length is given outright and the second event falls exactly
    // on its end.
    content.Write("anim/clips/Toast/Show.json", R"({"length": 1, "events": [
      {"time": 0.5, "actions": [{"target": "Log", "component": "CallLog", "method": "Note", "argument": "half"}]},
      {"time": 1, "actions": [{"target": ".", "component": "GameObject", "method": "SetActive", "argument": false}]}]})");
    // "Log" is a path below the object with the player, and "." in the clip means that object
    // itself.
    content.Write("templates/Toast.json", R"({"name": "Toast",
      "components": [{"type": "Animation", "fields": {"clip": "Toast/Show"}}],
      "children": [{"name": "Log", "components": [{"type": "CallLog"}]}]})");
    GameObject* toast = Load("Toast");
    ASSERT_TRUE(toast);
    Run(0.9);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"half"}));
    EXPECT_TRUE(toast->ActiveSelf());
    // Now at 1.1 seconds, past the end key that switches the toast off.
    Run(0.2);
    EXPECT_FALSE(toast->ActiveSelf());
    // Nothing calls Play: being switched on again restarts the clip from its beginning, so "half"
    // is noted a second time.
    toast->SetActive(true);
    Run(1.5);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"half", "half"}));
    EXPECT_FALSE(toast->ActiveSelf());
}

// Event tracks call in time order across tracks, and the timeline's onEnd calls after the last key.
TEST_F(EventActionTest, TimelineKeysAndEndCallInOrder) {
    // The argument is pasted into the JSON as it stands, so it must not contain quotes or
    // backslashes.
    auto note = [](const char* what) {
        return std::string(R"([{"target": "Log", "component": "CallLog", "method": "Note", "argument": ")") + what + "\"}]";
    };
    // UpStart at 0.4 lies between the two keys of the other track, so going through one track
    // after the other would give the wrong order.
    content.Write("anim/timelines/Jump.json", std::string(R"({"tracks": [
      {"type": "Event", "keys": [{"time": 0.2, "actions": )") + note("Jump") + R"(}, {"time": 0.6, "actions": )" + note("DownStart") + R"(}]},
      {"type": "Event", "keys": [{"time": 0.4, "actions": )" + note("UpStart") + R"(}]}]})");
    content.Write("templates/Trampoline.json", std::string(R"({"name": "Trampoline",
      "components": [{"type": "Timeline", "fields": {"timeline": "Jump", "onEnd": )") + note("end") + R"(}}],
      "children": [{"name": "Log", "components": [{"type": "CallLog"}]}]})");
    ASSERT_TRUE(Load("Trampoline"));
    Run(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Jump", "UpStart", "DownStart", "end"}));
}

// Calls naming what content may not call fail the clip's file; a target missing below a player is logged.
TEST_F(EventActionTest, BadCallsAreReported) {
    // Target and component are fine here; the unknown method alone makes the clip unreadable.
    content.Write("anim/clips/NoMethod.json",
                  R"({"events": [{"time": 0, "actions": [{"target": ".", "component": "CallLog", "method": "Nope"}]}]})");
    EXPECT_EQ(AnimationLibrary::Instance().Clip("NoMethod"), nullptr);
    // Events are counted from 0 in the message, calls from 1.
    EXPECT_NE(AnimationLibrary::Instance().Error("NoMethod").find("events[0]: actions: call 1: CallLog has no method 'Nope'"),
              std::string::npos)
        << AnimationLibrary::Instance().Error("NoMethod");

    // This clip loads, because a path can be followed only once a player gives it an object to
    // start from.
    content.Write("anim/clips/NoTarget.json",
                  R"({"events": [{"time": 0, "actions": [{"target": "Gone", "component": "CallLog", "method": "Note", "argument": "x"}]}]})");
    // Capture begins before Play, since the key at time 0 is due at once.
    LogCapture log;
    auto* player = Make("Player")->AddComponent<Animation>();
    player->clip = AnimationLibrary::Instance().Clip("NoTarget");
    ASSERT_TRUE(player->Play());
    Run(0.1);
    EXPECT_TRUE(log.HasError("clip NoTarget on Player: call 1: no object at path 'Gone'"));
    EXPECT_TRUE(g_calls.empty());
}

} // namespace
