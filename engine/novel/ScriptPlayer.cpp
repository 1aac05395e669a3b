/*
 * Walks a playlist one command at a time in a single scheduled task. Play starts Run, which hands
 * each command to Execute and then moves m_index to m_next, so jumps and menus steer by writing
 * m_next. The reader's side sets only flags (m_advance, m_picked, m_skipping, m_auto), which the
 * waiting coroutines read frame by frame. Play and Halt each raise m_generation, and a coroutine
 * that resumes with an older number returns without touching the state. Screen work goes out
 * through the events.
 */
#include "engine/novel/ScriptPlayer.h"

#include "engine/core/Awaitables.h"
#include "engine/core/Log.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"
#include "engine/novel/Cast.h"
#include "engine/novel/ReadLog.h"
#include "engine/novel/ReaderSettings.h"
#include "engine/novel/ScriptLibrary.h"
#include "engine/novel/Transitions.h"
#include "engine/novel/Variables.h"
#include "engine/render/Utf8.h"

#include <algorithm>

namespace engine::novel {

ScriptPlayer::ScriptPlayer(Services services) : m_services(std::move(services)) {}

// A custom command holding the token hears of the cancellation before the task that awaits it is
// stopped.
ScriptPlayer::~ScriptPlayer() {
    m_cancel.Cancel();
    m_task.Stop();
}

// The script that is playing goes on through the loading and preparing, since only Play at the end
// halts it. A label wins over the start line, and an unknown one throws before anything has
// changed.
Task ScriptPlayer::PreloadAndPlay(std::string name, int startLine, int startInlineIndex, std::string label) {
    std::shared_ptr<const novel::Playlist> playlist = m_services.scripts.Load(name);
    int index = playlist->IndexAt(startLine, startInlineIndex);
    if (!label.empty()) {
        index = playlist->LabelIndex(label);
        if (index < 0) throw ScriptLoadError({{playlist->File(), 0, 0, "no label '" + label + "' to start at"}});
    }
    // Preparing gets the final index, after the label is resolved, so it readies the place where
    // play really starts.
    if (m_services.prepare) co_await m_services.prepare(playlist, index);
    Play(std::move(playlist), index);
}

void ScriptPlayer::Play(std::shared_ptr<const novel::Playlist> playlist, int index) {
    if (!playlist) {
        Log::Error("novel: play was asked for without a playlist");
        return;
    }
    if (m_state == State::Playing) Halt(State::Halted);
    m_playlist = std::move(playlist);
    // An index equal to Count is allowed: Run then finds nothing to execute and the script goes
    // straight to Ended.
    m_index = std::clamp(index, 0, m_playlist->Count());
    m_state = State::Playing;
    // Halt has cancelled the old source for good, so each play needs a fresh one or its custom
    // commands would start out cancelled.
    m_cancel = CancellationSource();
    m_advance = false;
    TaskScheduler* scheduler = TaskScheduler::Instance();
    if (!scheduler) {
        Log::Error("novel: no engine runs, so '{}' cannot play", m_playlist->Name());
        m_state = State::Halted;
        return;
    }
    // The new number reaches Run as its argument, so this run is the only one whose generation
    // matches.
    m_task = scheduler->Start(Run(++m_generation));
}

void ScriptPlayer::Stop() {
    if (m_state == State::Playing) Halt(State::Halted);
}

// Every way a running script ends early or finishes comes through here. The playlist and the
// indices are left alone, so a halted script can be resumed; Reset clears them itself.
void ScriptPlayer::Halt(State state) {
    ++m_generation;  // a run task that is still on the stack notices and ends
    m_cancel.Cancel();
    m_task.Stop();
    m_state = state;
    m_waitingOnLine = false;
    m_choices.clear();
    m_services.readLog.Flush();
}

// Halts first so that no run is left to work on the cleared fields, and raises the event last so
// that listeners find the player already empty.
void ScriptPlayer::Reset() {
    Halt(State::Idle);
    m_playlist.reset();
    m_index = m_next = 0;
    m_playedIndex = -1;
    m_hasLine = false;
    m_line = {};
    m_visible = 0;
    m_boxWanted = false;
    m_history.clear();
    m_skipping = m_auto = m_paused = false;
    m_services.variables.Clear();
    reset.Raise();
}

Task ScriptPlayer::Run(std::uint64_t generation) {
    // An own share of the playlist keeps the command that Execute refers to alive across awaits,
    // even if Reset drops m_playlist meanwhile.
    std::shared_ptr<const novel::Playlist> playlist = m_playlist;
    while (generation == m_generation && m_index < playlist->Count()) {
        m_playedIndex = m_index;
        // Going on to the following command is the default; it is set before Execute so that a
        // jump or a picked answer can overwrite it.
        m_next = m_index + 1;
        co_await Execute(playlist->At(m_index), generation);
        // A command that halted the script, or a Stop during its wait, ends the run here and
        // leaves m_index on that command.
        if (generation != m_generation || m_state != State::Playing) co_return;
        m_index = m_next;
    }
    if (generation == m_generation) Halt(State::Ended);
}

// Script logic is handled here directly. What falls through to the last branch is a stage command,
// which is raised for the presenter and at most waited for.
Task ScriptPlayer::Execute(const Command& command, std::uint64_t generation) {
    const CommandBody& body = command.body;
    if (const auto* say = std::get_if<SayCommand>(&body)) {
        co_await SayLine(*say, generation);
    } else if (const auto* jump = std::get_if<JumpCommand>(&body)) {
        // Without a condition the jump is always taken; with one, only when it evaluates to false,
        // so a true condition falls through to the next command.
        if (!jump->unlessCondition || !jump->unlessCondition->Evaluate(m_services.variables).Truthy()) m_next = jump->target;
    } else if (const auto* set = std::get_if<SetCommand>(&body)) {
        Value value = set->value->Evaluate(m_services.variables);
        Value old = m_services.variables.Get(set->variable);
        if (set->op == SetCommand::Op::Add) {
            // Text on either side joins: "a" plus 1 gives "a1". Two whole numbers stay whole, 2
            // plus 3 gives 5, and other mixes become decimals, 2 plus 0.5 gives 2.5.
            value = old.IsString() || value.IsString() ? Value(old.ToString() + value.ToString())
                    : old.IsInt() && value.IsInt()    ? Value(old.AsInt() + value.AsInt())
                                                      : Value(old.AsNumber() + value.AsNumber());
        } else if (set->op == SetCommand::Op::Subtract) {
            value = old.IsInt() && value.IsInt() ? Value(old.AsInt() - value.AsInt()) : Value(old.AsNumber() - value.AsNumber());
        }
        m_services.variables.Set(set->variable, std::move(value));
    } else if (std::holds_alternative<ChoiceCommand>(body)) {
        co_await OfferChoices(m_index, generation);
    } else if (const auto* wait = std::get_if<WaitCommand>(&body)) {
        co_await Pause(wait->seconds, false, generation);
    } else if (const auto* call = std::get_if<CustomCommandCall>(&body)) {
        co_await RunCustom(*call, command.line, generation);
    } else if (std::holds_alternative<StopCommand>(body)) {
        Halt(State::Halted);
    } else if (std::holds_alternative<EndCommand>(body)) {
        Halt(State::Ended);
    } else if (std::holds_alternative<LabelCommand>(body)) {
        // Only a place to jump to.
    } else {
        if (const auto* box = std::get_if<BoxCommand>(&body)) m_boxWanted = box->visible;
        // Raised before the wait, so the presenter's transition and the player's count of the same
        // seconds start together.
        stageCommand.Raise(command);
        float seconds = 0;
        bool wait = false;
        if (const auto* c = std::get_if<BackgroundCommand>(&body)) seconds = TransitionSeconds(*c), wait = c->wait;
        else if (const auto* c = std::get_if<ShowCommand>(&body)) seconds = TransitionSeconds(*c), wait = c->wait;
        else if (const auto* c = std::get_if<HideCommand>(&body)) seconds = TransitionSeconds(*c), wait = c->wait;
        else if (const auto* c = std::get_if<MoveCommand>(&body)) seconds = TransitionSeconds(*c), wait = c->wait;
        else if (std::holds_alternative<TitleCommand>(body)) seconds = kTitleSeconds, wait = true;
        // A new background puts the dialogue box away until the next line or box command asks for
        // it.
        if (std::holds_alternative<BackgroundCommand>(body)) m_boxWanted = false;
        // Only a title card can be tapped away; other waits run their full time unless the reader
        // skips.
        if (wait) co_await Pause(seconds, std::holds_alternative<TitleCommand>(body), generation);
    }
}

// Skipping ends the wait at once, also when it is switched on half-way. The tap flag is cleared on
// entry so an earlier tap cannot cut the wait short, and on exit so this tap is not used again.
Task ScriptPlayer::Pause(float seconds, bool tapEnds, std::uint64_t generation) {
    m_advance = false;
    float waited = 0;
    while (waited < seconds && !m_skipping) {
        co_await NextFrame();
        if (generation != m_generation) co_return;
        waited += Time::DeltaTime();
        if (tapEnds && m_advance) break;
    }
    m_advance = false;
}

// Puts variable values in place of names in braces: with gold at 5, "{gold} coins" becomes "5
// coins". Doubled braces are tested first and give one literal brace, so "{{x}}" shows as "{x}".
// Inserted values are not scanned again.
std::string ScriptPlayer::FillVariables(const std::string& text) const {
    if (text.find_first_of("{}") == std::string::npos) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            ++i;
        } else if (c == '{') {
            std::size_t close = text.find('}', i);
            out += m_services.variables.Get(text.substr(i + 1, close - i - 1)).ToString();
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

void ScriptPlayer::Remember(HistoryEntry entry) {
    m_history.push_back(std::move(entry));
    while (m_history.size() > kHistoryLength) m_history.pop_front();
}

// Shows one line and returns when the reader, auto-forward or skip moves on. If the generation
// changes during a frame it returns early, and the line is not marked as read.
Task ScriptPlayer::SayLine(const SayCommand& say, std::uint64_t generation) {
    const std::string& script = m_playlist->Name();
    m_line = {};
    // Narration, and a speaker the cast does not find, leave the name and colour at their
    // defaults.
    if (const CastMember* member = say.speaker.empty() ? nullptr : m_services.cast.Find(say.speaker)) {
        m_line.speakerId = member->id;
        m_line.speakerName = member->name;
        m_line.speakerColor = member->color;
    }
    m_line.expression = say.expression;
    m_line.text = FillVariables(say.text);
    // Counted after the variables are filled in, and in code points rather than bytes, because the
    // reveal and the auto wait measure the text the reader sees.
    m_line.characters = static_cast<int>(Utf8::CodepointCount(m_line.text));
    m_hasLine = true;
    m_visible = 0;
    m_advance = false;
    m_boxWanted = true;
    m_waitingOnLine = true;
    Remember({m_line.speakerName, m_line.speakerColor, m_line.text, false});
    // Skip runs only through lines read before; the first unread one switches it off and is
    // revealed normally.
    if (m_skipping && !m_services.readLog.IsRead(script, say.readKey)) SetSkipping(false);
    lineShown.Raise();

    const float total = static_cast<float>(m_line.characters);
    float shownFor = 0;
    while (true) {
        if (m_skipping) {
            m_visible = total;
            float held = 0;
            while (m_skipping && held < kSkipLineSeconds) {
                co_await NextFrame();
                if (generation != m_generation) co_return;
                held += Time::DeltaTime();
            }
            // If skip was switched off during the hold, the line stays, fully shown, and waits
            // like any other.
            if (m_skipping) break;
            continue;
        }
        if (m_services.settings.textSpeed <= 0) m_visible = total;
        if (m_advance) {
            m_advance = false;
            // The first tap completes a line still being revealed; only a tap on a complete line
            // goes on.
            if (m_visible < total) m_visible = total;
            else break;
        }
        // Auto-forward needs the whole line shown, no pause and a silent voice; shownFor grows
        // only under those same conditions.
        if (m_visible >= total && m_auto && !m_paused && !(m_services.voiceBusy && m_services.voiceBusy())) {
            if (shownFor >= m_services.settings.AutoWait(m_line.characters)) break;
        }
        co_await NextFrame();
        if (generation != m_generation) co_return;
        float dt = m_paused ? 0 : Time::DeltaTime();
        // At a speed of 30 and a frame of 0.1 s, 3 more characters appear each frame; a line of 10
        // goes 3, 6, 9 and then stops at 10.
        if (m_visible < total) m_visible = std::min(total, m_visible + dt * m_services.settings.textSpeed);
        else if (!(m_services.voiceBusy && m_services.voiceBusy())) shownFor += dt;
    }
    m_waitingOnLine = false;
    m_services.readLog.MarkRead(script, say.readKey);
}

// Neighbouring choice commands form one menu. With choices at 5, 6 and 7 the scan ends at 8, and
// play goes on there if no condition lets an answer through.
Task ScriptPlayer::OfferChoices(int first, std::uint64_t generation) {
    m_choices.clear();
    int end = first;
    for (; end < m_playlist->Count(); ++end) {
        const auto* choice = std::get_if<ChoiceCommand>(&m_playlist->At(end).body);
        if (!choice) break;
        if (!choice->condition || choice->condition->Evaluate(m_services.variables).Truthy())
            m_choices.push_back({FillVariables(choice->text), choice->target});
    }
    m_next = end;
    if (m_choices.empty()) {
        Log::Warn("novel {}:{}: no answer of the menu can be offered; going on", m_playlist->Name(),
                  m_playlist->At(first).line + 1);
        co_return;
    }
    SetSkipping(false);
    // Cleared before the event, so an answer given from within a listener counts.
    m_picked = -1;
    choicesShown.Raise();
    while (m_picked < 0) {
        co_await NextFrame();
        if (generation != m_generation) co_return;
        SetSkipping(false);  // skip never answers for the reader
    }
    // Copied, because clearing the list destroys the option it came from.
    const ChoiceOption picked = m_choices[static_cast<std::size_t>(m_picked)];
    m_choices.clear();
    Remember({{}, {}, picked.text, true});
    m_next = picked.target;
}

// Skip is switched off so the command plays in full. An exception from it is logged and the script
// goes on with the next command; a halt reaches the command through the token.
Task ScriptPlayer::RunCustom(const CustomCommandCall& call, int line, std::uint64_t generation) {
    SetSkipping(false);
    Task task = call.command->Execute(m_cancel.Token());
    try {
        co_await task;
    } catch (const std::exception& e) {
        Log::Error("novel {}:{}: @{} failed: {}", m_playlist->Name(), line + 1, call.name, e.what());
    }
}

// Only leaves a note; SayLine or Pause acts on it when it next looks.
void ScriptPlayer::Advance() { m_advance = true; }

// The first valid pick wins, and later ones are ignored until the next menu resets m_picked.
void ScriptPlayer::Choose(int option) {
    if (option >= 0 && option < static_cast<int>(m_choices.size()) && m_picked < 0) m_picked = option;
}

// The event is raised only on a real change, so OfferChoices can call this every frame without
// flooding listeners.
void ScriptPlayer::SetSkipping(bool skipping) {
    if (m_skipping == skipping) return;
    m_skipping = skipping;
    modesChanged.Raise();
}

void ScriptPlayer::SetAuto(bool on) {
    if (m_auto == on) return;
    m_auto = on;
    modesChanged.Raise();
}

} // namespace engine::novel
