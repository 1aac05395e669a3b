#pragma once

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/novel/CancellationToken.h"
#include "engine/novel/Playlist.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::novel {

class Cast;
class ReadLog;
class ScriptLibrary;
class Variables;
struct ReaderSettings;

// The line in the dialogue box.
struct ShownLine {
    std::string speakerId;    // empty for narration
    std::string speakerName;
    Color speakerColor;
    std::string expression;   // the expression she says it with, when the line names one
    std::string text;         // with its variables filled in
    int characters = 0;       // code points of text
};

struct HistoryEntry {
    std::string speakerName;  // empty for narration and answers
    Color speakerColor;
    std::string text;
    bool answer = false;      // an answer the reader picked
};

struct ChoiceOption {
    std::string text;
    int target = -1;
};

// Plays scripts: runs their commands in order, waits on each line of text for the reader, offers
// choices, runs the game's commands, and keeps the reader's history, skip and auto-forward. What the
// reader sees is up to the presenter, which watches this and reports taps and picks.
class ScriptPlayer {
public:
    struct Services {
        ScriptLibrary& scripts;
        const Cast& cast;
        Variables& variables;
        const ReaderSettings& settings;
        ReadLog& readLog;
        std::function<bool()> voiceBusy;  // auto-forward waits while a line is read aloud
        // Makes a loaded script's pictures and sounds ready before it plays from the index.
        std::function<Task(std::shared_ptr<const novel::Playlist>, int index)> prepare;
    };
    static constexpr std::size_t kHistoryLength = 400;
    static constexpr float kSkipLineSeconds = 0.06f;

    explicit ScriptPlayer(Services services);
    ~ScriptPlayer();

    // Loads the script (see ScriptLibrary::Load), has what it shows first made, and starts it at the
    // first command on or after `startLine` (from 0), or at `label`. Returns once it plays; throws
    // ScriptLoadError when it cannot.
    Task PreloadAndPlay(std::string name, int startLine = 0, int startInlineIndex = 0, std::string label = {});
    // Plays `playlist` from the command at `index` (a stopped script resumes where it is asked to).
    void Play(std::shared_ptr<const Playlist> playlist, int index);
    // Halts playback; the playlist and the played index stay, so Play can resume it.
    void Stop();
    bool IsPlaying() const { return m_state == State::Playing; }
    // Stopped by @stop or Stop() part-way through a script, until it is played again or reset.
    bool IsHalted() const { return m_state == State::Halted; }
    std::shared_ptr<const novel::Playlist> Playlist() const { return m_playlist; }
    // Index of the command played last (-1 before any).
    int PlayedIndex() const { return m_playedIndex; }
    // Back to nothing played: no script, no history, no variables. The presenter clears the stage.
    void Reset();

    // The reader's side.
    void Advance();                 // a tap: completes the line being revealed, or goes on
    void Choose(int option);        // an answer of Choices()
    const ShownLine* Line() const { return m_hasLine ? &m_line : nullptr; }
    float VisibleCharacters() const { return m_visible; }
    bool LineComplete() const { return m_hasLine && m_visible >= static_cast<float>(m_line.characters); }
    // A finished line waits for the reader (the presenter shows the continue marker).
    bool WaitingForReader() const { return m_waitingOnLine && LineComplete(); }
    bool BoxWanted() const { return m_boxWanted; }
    const std::vector<ChoiceOption>& Choices() const { return m_choices; }
    const std::deque<HistoryEntry>& History() const { return m_history; }
    bool IsSkipping() const { return m_skipping; }
    void SetSkipping(bool skipping);
    bool IsAuto() const { return m_auto; }
    void SetAuto(bool on);
    // While the reader looks at the history, the settings or the bare picture, lines neither
    // reveal nor go on by themselves.
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }

    // Stage, box and sound commands, for the presenter to play.
    Event<const Command&> stageCommand;
    Event<> lineShown;
    Event<> choicesShown;
    Event<> modesChanged;  // skip or auto switched
    Event<> reset;

private:
    enum class State { Idle, Playing, Halted, Ended };

    Task Run(std::uint64_t generation);
    Task Execute(const Command& command, std::uint64_t generation);
    Task SayLine(const SayCommand& say, std::uint64_t generation);
    Task OfferChoices(int first, std::uint64_t generation);
    Task RunCustom(const CustomCommandCall& call, int line, std::uint64_t generation);
    Task Pause(float seconds, bool tapEnds, std::uint64_t generation);
    void Halt(State state);
    std::string FillVariables(const std::string& text) const;
    void Remember(HistoryEntry entry);

    Services m_services;
    State m_state = State::Idle;
    std::shared_ptr<const novel::Playlist> m_playlist;
    int m_index = 0;
    int m_next = 0;
    int m_playedIndex = -1;
    std::uint64_t m_generation = 0;
    TaskHandle m_task;
    CancellationSource m_cancel;

    ShownLine m_line;
    bool m_hasLine = false;
    float m_visible = 0;
    bool m_waitingOnLine = false;
    bool m_advance = false;
    bool m_boxWanted = false;
    std::vector<ChoiceOption> m_choices;
    int m_picked = -1;
    std::deque<HistoryEntry> m_history;
    bool m_skipping = false;
    bool m_auto = false;
    bool m_paused = false;
};

} // namespace engine::novel
