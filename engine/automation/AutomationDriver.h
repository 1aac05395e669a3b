#pragma once

#include "engine/automation/DriverScript.h"
#include "engine/core/EngineSystem.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Runs a script of steps against the running program, one step after another, checking after
// each frame. Input goes through the input injector, so it meets the same hit tests a user's would.
// Coordinates are design pixels of the 1920×1080 reference (origin top-left).
class AutomationDriver : public EngineSystem {
public:
    // `scriptName` names the script in failure messages.
    AutomationDriver(std::vector<DriverStep> steps, std::string scriptName);

    bool Finished() const { return m_finished; }
    bool Passed() const { return m_finished && m_failure.empty(); }
    // "script:LINE: step: reason" for the failing step; empty when none failed.
    const std::string& Failure() const { return m_failure; }
    std::size_t StepsDone() const { return m_index; }
    // The step being run ("script:LINE: step"), for reports of a run cut short.
    std::string CurrentStep() const;
    // Asks the program to quit once the script has finished (the program's --drive).
    bool quitWhenFinished = false;

    void OnFrameEnd() override;

private:
    enum class Progress { Running, Done, Failed };

    void Advance();
    Progress Start(const DriverStep& step);
    Progress Poll(const DriverStep& step);
    Progress Fail(std::string reason);
    Progress ClickObject(GameObject* object, const std::string& what);
    bool Timeout(const DriverStep& step, std::size_t secondsArgument);
    // Waits for the injected gesture to play out.
    Progress AfterInput();

    std::vector<DriverStep> m_steps;
    std::string m_scriptName;
    std::size_t m_index = 0;
    bool m_started = false;
    bool m_finished = false;
    std::string m_failure;
    std::string m_reason;
    double m_stepStart = 0;
    // A step's time limit runs out only when it has passed on the wall clock too: a headless run's
    // frames can outpace loads and downloads that take real time on a busy machine.
    std::chrono::steady_clock::time_point m_stepStartWall;
    bool m_waitsForInput = false;
    // Set by the screenshot callback.
    std::shared_ptr<int> m_screenshotState;  // 0 pending, 1 written, -1 failed
    std::shared_ptr<std::string> m_screenshotError;
};

} // namespace engine
