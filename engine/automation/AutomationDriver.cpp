/*
 * Plays a list of scripted steps against the running game, driven from the end of each frame.
 * Advance gives a step to Start once and then to Poll on later frames until it is done or has
 * failed; steps that finish at once follow one another within the same frame. Input steps last
 * until the injector is idle again. The first failure ends the run and leaves the script name,
 * line and reason in m_failure. The start times, m_waitsForInput and the screenshot state belong
 * to the current step.
 */
#include "engine/automation/AutomationDriver.h"

#include "engine/automation/DesignSpace.h"
#include "engine/automation/TreeDumper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SystemServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace engine {

namespace {

// std::stof throws when the text does not begin with a number, and nothing here catches it. Text
// after the number is ignored, so "2s" gives 2.
float Number(const std::string& s) { return std::stof(s); }

bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* object) {
    for (const GameObject* o = object; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A folder that cannot be made goes unreported here; dump-tree notices when its own file fails to
// open.
void EnsureParentFolder(const std::string& file) {
    std::filesystem::path parent = std::filesystem::path(file).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

} // namespace

AutomationDriver::AutomationDriver(std::vector<DriverStep> steps, std::string scriptName)
    : m_steps(std::move(steps)), m_scriptName(std::move(scriptName)) {
    // An empty script is finished from the start, so Advance does not index into an empty list.
    if (m_steps.empty()) m_finished = true;
}

// Keeps the reason and returns Failed, so that a check can end in one return; Advance puts the
// step's position in front of it.
AutomationDriver::Progress AutomationDriver::Fail(std::string reason) {
    m_reason = std::move(reason);
    return Progress::Failed;
}

// Both the game clock and the wall clock must pass the limit. With a limit of 5, 6 s of game time
// in 2 s of real time is no timeout, and neither is 6 s of real time in which the game advanced
// only 4.
bool AutomationDriver::Timeout(const DriverStep& step, std::size_t secondsArgument) {
    const double limit = Number(step.args[secondsArgument]);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - m_stepStartWall;
    return Time::UnscaledTime() - m_stepStart > limit && wall.count() > limit;
}

std::string AutomationDriver::CurrentStep() const {
    if (m_index >= m_steps.size()) return m_scriptName + ": finished";
    return m_scriptName + ":" + std::to_string(m_steps[m_index].line) + ": " + m_steps[m_index].source;
}

void AutomationDriver::OnFrameEnd() {
    Advance();
    // Once finished, this asks again at every frame end for as long as quitWhenFinished is set.
    if (m_finished && quitWhenFinished) SystemServices::RequestQuit();
}

// Runs steps until one has to wait for a later frame. An expect-active that holds, followed by a
// click, starts both in one frame; the click reports Running and is polled from the next call on.
void AutomationDriver::Advance() {
    while (!m_finished) {
        const DriverStep& step = m_steps[m_index];
        Progress progress;
        if (!m_started) {
            m_started = true;
            m_stepStart = Time::UnscaledTime();
            m_stepStartWall = std::chrono::steady_clock::now();
            Log::Debug("drive {}:{}: {}", m_scriptName, step.line, step.source);
            progress = Start(step);
        } else {
            progress = Poll(step);
        }
        if (progress == Progress::Running) return;
        if (progress == Progress::Failed) {
            m_failure = m_scriptName + ":" + std::to_string(step.line) + ": " + step.source + ": " + m_reason;
            m_finished = true;
            return;
        }
        // Cleared only when a step is done, so that the next one gets its own Start and start
        // times. While a step is Running the flag stays set, which sends the next call to Poll.
        m_started = false;
        if (++m_index >= m_steps.size()) m_finished = true;
    }
}

// Without an input system there is nothing left to wait for, so the step counts as done.
AutomationDriver::Progress AutomationDriver::AfterInput() {
    InputSystem* input = InputSystem::Current();
    return input && input->Injector().IsBusy() ? Progress::Running : Progress::Done;
}

// Taps the middle of the object, but only if a pointer there would reach it. Success is Running
// rather than Done, because the tap still has to be played out by the injector.
AutomationDriver::Progress AutomationDriver::ClickObject(GameObject* object, const std::string& what) {
    auto* rt = object->GetComponent<RectTransform>();
    if (!rt) return Fail(what + " is not a UI object");
    UiSystem* ui = UiSystem::Current();
    InputSystem* input = InputSystem::Current();
    if (!ui || !input) return Fail("no UI or input system is running");
    Vec2 corners[4];
    rt->GetWorldCorners(corners);
    Vec2 center = (corners[0] + corners[2]) * 0.5f;
    // The far edges are already outside: on a screen 1280 wide, x = 1279.5 passes and 1280 fails.
    if (center.x < 0 || center.y < 0 || center.x >= Screen::Width() || center.y >= Screen::Height())
        return Fail(what + " is off screen");
    GameObject* hit = ui->Tree().Raycast(center);
    if (!hit) return Fail(what + " takes no pointer at its centre");
    // The ray may hit a child of the object, such as a button's label, or one of its ancestors;
    // either counts as reaching it. Anything else, a sibling included, is a cover.
    if (!IsAncestorOrSelf(object, hit) && !IsAncestorOrSelf(hit, object)) return Fail(what + " is covered by " + hit->Path());
    input->Injector().Tap(center);
    return Progress::Running;
}

// Begins a step. Expectations are settled here, while input and screenshots return Running and are
// followed up in Poll. Arguments are indexed without a count check, so each step must arrive with
// as many as its command reads.
AutomationDriver::Progress AutomationDriver::Start(const DriverStep& step) {
    const std::string& c = step.command;
    const auto& a = step.args;
    // Reset before the waits are passed on; left over from an earlier click, it would make Poll
    // answer for the injector instead of the wait's own condition.
    m_waitsForInput = false;
    // Polling at once means that a condition already met costs no frame.
    if (c == "wait-scene" || c == "wait" || c == "wait-active" || c == "wait-text" || c == "wait-text-match") return Poll(step);
    if (c == "click") {
        GameObject* object = TreeDumper::FindIncludingInactive(a[0]);
        if (!object) return Fail("no object at " + a[0]);
        if (!object->ActiveInHierarchy()) return Fail(a[0] + " is not active");
        // An object without a Selectable may still be clicked; only one that has it and refuses
        // interaction fails.
        if (auto* s = object->GetComponent<Selectable>(); s && !s->IsInteractable()) return Fail(a[0] + " is not interactable");
        m_waitsForInput = true;
        return ClickObject(object, a[0]);
    }
    if (c == "click-text") {
        std::string wanted = Utf8::WithoutZeroWidthSpaces(a[0]);
        std::string covered;
        // Several buttons may share a label, so the search goes on until one takes the tap. A
        // match that is covered or off screen only leaves its reason, and the last such reason is
        // reported if no button could be tapped.
        for (Selectable* s : Selectable::All()) {
            auto* button = dynamic_cast<Button*>(s);
            if (!button || !button->IsInteractable()) continue;
            Text* label = button->Label();
            if (!label || label->VisibleText() != wanted) continue;
            Progress p = ClickObject(button->GetGameObject(), button->GetGameObject()->Path());
            if (p == Progress::Running) {
                m_waitsForInput = true;
                return p;
            }
            covered = m_reason;
        }
        return Fail(covered.empty() ? "no active, interactable button labelled " + Quoted(wanted) : covered);
    }
    InputSystem* input = InputSystem::Current();
    // Positions and lengths in the script are in design units and are converted to the screen
    // here, when the step starts.
    if (c == "tap" || c == "drag" || c == "pinch" || c == "key" || c == "type") {
        if (!input) return Fail("no input system is running");
        m_waitsForInput = true;
        if (c == "tap") input->Injector().Tap(DesignSpace::ToScreen({Number(a[0]), Number(a[1])}));
        if (c == "drag")
            input->Injector().Drag(DesignSpace::ToScreen({Number(a[0]), Number(a[1])}),
                                   DesignSpace::ToScreen({Number(a[2]), Number(a[3])}), Number(a[4]));
        if (c == "pinch")
            input->Injector().Pinch(DesignSpace::ToScreen({Number(a[0]), Number(a[1])}), DesignSpace::LengthToScreen(Number(a[2])),
                                    DesignSpace::LengthToScreen(Number(a[3])), Number(a[4]));
        if (c == "key") {
            input->Injector().KeyPress(KeyCodeFromName(a[0]));
            // A printable key types its character too, as a keyboard does.
            if (a[0].size() == 1 && a[0][0] > ' ' && a[0][0] < 0x7F) input->Injector().TypeText(a[0]);
        }
        if (c == "type") input->Injector().TypeText(a[0]);
        return Progress::Running;
    }
    if (c == "expect-active") {
        GameObject* object = TreeDumper::FindIncludingInactive(a[0]);
        if (!object) return Fail("no object at " + a[0]);
        return object->ActiveInHierarchy() ? Progress::Done : Fail(a[0] + " is not active");
    }
    if (c == "expect-inactive") {
        GameObject* object = TreeDumper::FindIncludingInactive(a[0]);
        // An object that does not exist passes as inactive, whereas expect-active fails on it.
        return object && object->ActiveInHierarchy() ? Fail(a[0] + " is active") : Progress::Done;
    }
    if (c == "expect-text") {
        GameObject* object = TreeDumper::FindIncludingInactive(a[0]);
        if (!object) return Fail("no object at " + a[0]);
        if (!object->ActiveInHierarchy()) return Fail(a[0] + " is not active");
        std::string text;
        if (!TreeDumper::TextOf(object, text)) return Fail(a[0] + " shows no text");
        std::string wanted = Utf8::WithoutZeroWidthSpaces(a[1]);
        return text == wanted ? Progress::Done : Fail("text is " + Quoted(text) + ", expected " + Quoted(wanted));
    }
    if (c == "expect-clipboard") {
        std::string text = SystemServices::ClipboardText();
        // The expected text is compared as written; unlike in expect-text, zero-width spaces are
        // not removed from it.
        return text == a[0] ? Progress::Done : Fail("the clipboard holds " + Quoted(text) + ", expected " + Quoted(a[0]));
    }
    if (c == "screenshot") {
        RenderSystem* render = RenderSystem::Current();
        if (!render) return Fail("no renderer is running");
        EnsureParentFolder(a[0]);
        // 0 is pending, 1 saved and -1 failed. The callback shares ownership of both values, so it
        // can still write to them if it runs after the driver is gone.
        auto state = std::make_shared<int>(0);
        auto error = std::make_shared<std::string>();
        m_screenshotState = state;
        m_screenshotError = error;
        render->RequestScreenshot(a[0], [state, error](bool ok, const std::string& why) {
            *state = ok ? 1 : -1;
            *error = why;
        });
        return Progress::Running;
    }
    if (c == "dump-tree") {
        EnsureParentFolder(a[0]);
        std::ofstream out(a[0]);
        out << TreeDumper::Dump();
        return out ? Progress::Done : Fail("cannot write " + a[0]);
    }
    return Fail("unknown step");
}

// Asks whether the running step has come about. The waits test their condition before the time
// limit, so one that is met on the very frame its limit passes still succeeds.
AutomationDriver::Progress AutomationDriver::Poll(const DriverStep& step) {
    const std::string& c = step.command;
    const auto& a = step.args;
    // Comes first, so that injected steps need no branch of their own below.
    if (m_waitsForInput) return AfterInput();
    // Counts game time alone, without the wall clock that Timeout also consults.
    if (c == "wait") return Time::UnscaledTime() - m_stepStart >= Number(a[0]) ? Progress::Done : Progress::Running;
    if (c == "wait-scene") {
        SceneManager* scenes = SceneManager::Instance();
        Scene* scene = scenes ? scenes->FindScene(a[0]) : nullptr;
        if (scene && scene->IsLoaded()) return Progress::Done;
        return Timeout(step, 1) ? Fail("scene " + Quoted(a[0]) + " not loaded within " + a[1] + " s") : Progress::Running;
    }
    if (c == "wait-active") {
        GameObject* object = TreeDumper::FindIncludingInactive(a[0]);
        if (object && object->ActiveInHierarchy()) return Progress::Done;
        if (!Timeout(step, 1)) return Progress::Running;
        return Fail(a[0] + (object ? " still not active" : " still does not exist") + " after " + a[1] + " s");
    }
    if (c == "wait-text") {
        GameObject* object = TreeDumper::FindIncludingInactive(a[0]);
        std::string text;
        bool shows = object && object->ActiveInHierarchy() && TreeDumper::TextOf(object, text);
        std::string wanted = Utf8::WithoutZeroWidthSpaces(a[1]);
        if (shows && text == wanted) return Progress::Done;
        if (!Timeout(step, 2)) return Progress::Running;
        // After the limit the reason goes from the coarsest to the finest: no object, then no text
        // shown, then the wrong text.
        if (!object) return Fail("no object at " + a[0] + " after " + a[2] + " s");
        if (!shows) return Fail(a[0] + " shows no text after " + a[2] + " s");
        return Fail("text is still " + Quoted(text) + " after " + a[2] + " s, expected " + Quoted(wanted));
    }
    if (c == "wait-text-match") {
        GameObject* object = TreeDumper::FindIncludingInactive(a[0]);
        std::string text;
        bool shows = object && object->ActiveInHierarchy() && TreeDumper::TextOf(object, text);
        // The whole text must match: "Score [0-9]+" accepts "Score 12" but not "Score 12!". The
        // pattern is compiled on each poll that finds text, so a malformed one throws only once
        // the object shows some.
        if (shows && std::regex_match(text, std::regex(a[1]))) return Progress::Done;
        if (!Timeout(step, 2)) return Progress::Running;
        if (!shows) return Fail(a[0] + " shows no text after " + a[2] + " s");
        return Fail("text is still " + Quoted(text) + " after " + a[2] + " s, expected a match of " + Quoted(a[1]));
    }
    if (c == "screenshot") {
        if (*m_screenshotState == 0) return Progress::Running;
        return *m_screenshotState > 0 ? Progress::Done : Fail("screenshot failed: " + *m_screenshotError);
    }
    return Progress::Done;
}

} // namespace engine
