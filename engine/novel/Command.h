#pragma once

#include "engine/novel/CustomCommand.h"
#include "engine/novel/Expression.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine::novel {

enum class Transition { Default, Cut, Fade, Black, White, Slide };

// A line of text: said by a cast member, or narration when `speaker` is empty.
struct SayCommand {
    std::string speaker;
    std::string expression;  // empty: as she is
    std::string text;        // may hold {variable}
    std::uint32_t readKey = 0;  // stable across edits of other lines: marks the line as read
};

struct BackgroundCommand {
    std::string name;  // "none" for black
    Transition transition = Transition::Default;
    std::optional<float> seconds;
    bool wait = false;
};

struct ShowCommand {
    std::string character;
    std::string expression;             // empty: keep (or the default the first time)
    std::optional<float> position;      // 0..1 across the stage
    Transition transition = Transition::Default;
    std::optional<float> seconds;
    std::optional<bool> flip;
    bool wait = false;
};

struct HideCommand {
    std::string character;  // empty: everyone
    Transition transition = Transition::Default;
    std::optional<float> seconds;
    bool wait = false;
};

struct MoveCommand {
    std::string character;
    float position = 0.5f;
    std::optional<float> seconds;
    bool wait = false;
};

struct EffectCommand {
    enum class Kind { Hop, Shake, ShakeScreen } kind = Kind::Hop;
    std::string character;
};

struct TitleCommand {
    std::string title;
    std::string subtitle;
};

struct BoxCommand {
    bool visible = true;
};

struct AudioCommand {
    enum class Channel { Music, Ambience, Sound } channel = Channel::Music;
    std::string clip;  // empty: stop
    std::optional<float> seconds;
    float volume = 1;
};

struct WaitCommand {
    float seconds = 0;
};

struct LabelCommand {
    std::string name;
};

// Goes to `target` (a command index) when there is no condition, or when it is false (the skip
// over an @if branch).
struct JumpCommand {
    std::shared_ptr<const Expression> unlessCondition;
    int target = -1;
    std::string label;  // for @goto; empty for the jumps of @if blocks
};

struct SetCommand {
    enum class Op { Assign, Add, Subtract } op = Op::Assign;
    std::string variable;
    std::shared_ptr<const Expression> value;
};

// One answer of a menu; consecutive choices make one menu.
struct ChoiceCommand {
    std::string text;
    std::string label;
    int target = -1;
    std::shared_ptr<const Expression> condition;  // null: always offered
};

struct StopCommand {};
struct EndCommand {};

struct CustomCommandCall {
    std::string name;
    std::shared_ptr<CustomCommand> command;
};

using CommandBody = std::variant<SayCommand, BackgroundCommand, ShowCommand, HideCommand, MoveCommand, EffectCommand,
                                 TitleCommand, BoxCommand, AudioCommand, WaitCommand, LabelCommand, JumpCommand,
                                 SetCommand, ChoiceCommand, StopCommand, EndCommand, CustomCommandCall>;

// One entry of a playlist, with the place in the script it came from (line counted from 0).
struct Command {
    CommandBody body;
    int line = 0;
    int inlineIndex = 0;
};

} // namespace engine::novel
