/*
 * Compiles script text into a flat list of commands in which branches and gotos are jumps to
 * command indexes. Parse checks the text as a whole, then feeds its lines to one ScriptBuilder,
 * whose ReadLine hands each to ReadCommand or ReadText; these append commands through Emit once
 * the line has passed its checks. A fault is thrown as LineFault, caught in ReadLine and
 * collected, so reading goes on with the next line. Jumps start with target -1 and are patched
 * later: those of @if blocks when a branch closes, those to labels in Finish, which comes last and
 * throws if any error was collected.
 */
#include "engine/novel/ScriptParser.h"

#include "engine/novel/Cast.h"
#include "engine/novel/CommandRegistry.h"
#include "engine/novel/LineScanner.h"

#include <cctype>
#include <limits>
#include <map>
#include <set>
#include <string_view>

namespace engine::novel {

namespace {

struct Place {
    float value;
    const char* name;
};
// Fractions from the left edge (0) to the right edge (1), mirrored around 0.5: 0.28 on the left
// matches 0.72 on the right. ReadPosition repeats the names in its error text, so a new place has
// to be added there too.
constexpr Place kPlaces[] = {{0.12f, "farleft"}, {0.28f, "left"}, {0.5f, "center"}, {0.72f, "right"}, {0.88f, "farright"}};

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte tell how many continuation bytes follow: 0xC3 >> 5 is 0x6,
        // so one; 0xE2 >> 4 is 0xE, so two. A stray continuation byte such as 0x80 fits no
        // pattern, gives -1 and is refused.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of
        // the text is refused before the loop below could read past it.
        if (extra < 0 || i + extra >= text.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        i += extra + 1;
    }
    return true;
}

// 32-bit FNV-1a. Passing an earlier result as `hash` carries on from it, so Fnv1a(b, Fnv1a(a))
// equals the hash of a and b joined. The keys of spoken lines and narration are built that way.
std::uint32_t Fnv1a(std::string_view text, std::uint32_t hash = 2166136261u) {
    for (char c : text) {
        // Without the cast, bytes from 0x80 up would be sign-extended where char is signed, and
        // the hash would differ between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// The state of one parse: the commands so far, open @if blocks and labels still to resolve.
class ScriptBuilder {
public:
    // Keeps references only, to the two strings as well, so all four arguments must outlive the
    // builder.
    ScriptBuilder(const Cast& cast, const CommandRegistry& registry, const std::string& name, const std::string& file)
        : m_cast(cast), m_registry(registry), m_name(name), m_file(file) {}

    void ReadLine(std::string_view line, int lineIndex);
    std::shared_ptr<const Playlist> Finish();
    // Line and column count from 1 here, unlike m_line. Once kMaxErrors messages are held, further
    // ones are dropped.
    void Error(int line, int column, std::string message) {
        if (m_errors.size() < ScriptParser::kMaxErrors) m_errors.push_back({m_file, line, column, std::move(message)});
    }
    bool Full() const { return m_errors.size() >= ScriptParser::kMaxErrors; }

private:
    // One open @if. Its jumps are held as indexes into m_commands, because Emit can reallocate the
    // vector and pointers into it would dangle.
    struct Block {
        int line;
        int pendingJump;            // the jump to patch when the branch ends (-1 after @else)
        std::vector<int> endJumps;  // jumps to the @endif
        bool sawElse = false;
    };
    // A use of a label that may be defined further down. Line and column are kept for the message
    // Finish writes if the label never turns up.
    struct LabelUse {
        int command;
        std::string label;
        int line;
        int column;
    };

    // Stamps the command with m_line, so ReadLine has to set that before any reader runs.
    void Emit(CommandBody body) { m_commands.push_back({std::move(body), m_line, 0}); }
    // The index the next emitted command will get. Code that records a command's own index must
    // therefore ask before calling Emit.
    int Next() const { return static_cast<int>(m_commands.size()); }

    void ReadText(std::string_view text, int column);
    void ReadDialogue(const std::string& speaker, const std::string& expression, std::string_view text, int column,
                      int textColumn);
    void ReadCommand(LineScanner& s);
    void ReadCustom(const std::string& name, LineScanner& s, int column);
    void CheckTextMarkup(std::string_view text, int column);

    const CastMember& ShownMember(LineScanner& s);
    Transition ReadTransition(const std::string& word, bool background);
    float ReadPosition(LineScanner& s);
    float ReadSeconds(LineScanner& s);
    bool TryReadSeconds(LineScanner& s, std::optional<float>& seconds);
    float ReadVolume(LineScanner& s);
    std::string ReadClip(LineScanner& s);
    void ExpectEnd(LineScanner& s);
    void CloseBranch(Block& block);

    const Cast& m_cast;
    const CommandRegistry& m_registry;
    const std::string& m_name;
    const std::string& m_file;
    std::vector<Command> m_commands;
    // Label name to the index of its LabelCommand.
    std::map<std::string, int> m_labels;
    std::vector<LabelUse> m_labelUses;
    std::vector<Block> m_blocks;
    // How many lines with the same speaker and text came before, by their hash.
    std::map<std::uint32_t, int> m_textSeen;
    std::vector<ScriptError> m_errors;
    int m_line = 0;  // from 0
};

void ScriptBuilder::ReadLine(std::string_view line, int lineIndex) {
    m_line = lineIndex;
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    std::size_t end = line.size();
    while (end > start && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r')) --end;
    // Only the end is cut off. The indent stays in body, so an index into it plus 1 is still the
    // column in the script's line, counted in bytes. The '\r' dropped above is what CRLF line ends
    // leave behind.
    std::string_view body = line.substr(0, end);
    if (start >= end || body[start] == '#') return;
    int column = static_cast<int>(start) + 1;
    try {
        if (body.size() > ScriptParser::kMaxLineBytes)
            LineScanner::FailAt(1, "the line is longer than " + std::to_string(ScriptParser::kMaxLineBytes) + " bytes");
        if (body[start] == '@') {
            LineScanner s(body, start + 1);
            ReadCommand(s);
        } else if (body[start] == '\\') {
            ReadText(body.substr(start + 1), column + 1);
        } else {
            ReadText(body.substr(start), column);
        }
    } catch (const LineFault& fault) {
        // A fault costs only its own line. The readers throw before they emit, so no half-read
        // command is left in m_commands.
        Error(lineIndex + 1, fault.column, fault.what());
    }
}

// Only checks the braces; the callers store the text as written. `column` is the column of
// text[0]. Whether a variable is ever set is not looked at, just the form of its name.
void ScriptBuilder::CheckTextMarkup(std::string_view text, int column) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            if (i + 1 < text.size() && text[i + 1] == '{') {
                ++i;
                continue;
            }
            std::size_t close = text.find('}', i);
            std::string name(text.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1));
            if (close == std::string_view::npos || !IsScriptName(name))
                LineScanner::FailAt(column + static_cast<int>(i), "'{' starts a variable like {name}; write {{ for a brace");
            // Continuing after the closing brace keeps it from being taken for a lone '}'. In
            // "{a}}" the variable ends at index 2, and the brace at index 3 is then reported.
            i = close;
        } else if (text[i] == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                ++i;
                continue;
            }
            LineScanner::FailAt(column + static_cast<int>(i), "write }} for a closing brace");
        }
    }
}

// Takes one or two lower-case words and then looks for the colon. "guard angry: Halt" gives
// speaker "guard", expression "angry" and text from index 13, which is column 14 on a line without
// indent. "guard angry at me" has no colon after the second word and becomes narration.
void ScriptBuilder::ReadText(std::string_view text, int column) {
    // "id: text" or "id expression: text" is dialogue; anything else is narration.
    std::size_t i = 0;
    auto word = [&] {
        std::size_t from = i;
        // The casts are needed because the <cctype> functions are undefined for negative values,
        // which bytes of non-ASCII characters are where char is signed.
        while (i < text.size() && (std::islower(static_cast<unsigned char>(text[i])) ||
                                   std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '_'))
            ++i;
        return std::string(text.substr(from, i - from));
    };
    if (!text.empty() && std::islower(static_cast<unsigned char>(text[0]))) {
        std::string speaker = word(), expression;
        if (i + 1 < text.size() && text[i] == ' ' && std::islower(static_cast<unsigned char>(text[i + 1]))) {
            std::size_t save = i++;
            expression = word();
            if (i >= text.size() || text[i] != ':') {
                // The second word was no expression, so i goes back to the space after the first
                // one. The colon test below then fails there and the line falls through to
                // narration.
                i = save;
                expression.clear();
            }
        }
        // The colon must be followed by a space or end the text, so "ratio 3:2" or "a:b" stays
        // narration. A colon at the very end still counts as dialogue, which lets ReadDialogue
        // report the missing text.
        if (i < text.size() && text[i] == ':' && (i + 1 == text.size() || text[i + 1] == ' ')) {
            std::size_t textStart = i + 1;
            while (textStart < text.size() && text[textStart] == ' ') ++textStart;
            ReadDialogue(speaker, expression, text.substr(textStart), column, column + static_cast<int>(textStart));
            return;
        }
    }
    CheckTextMarkup(text, column);
    // The same recipe as in ReadDialogue with an empty speaker, so narration never shares its
    // starting hash with a character's line by design of the separator.
    std::uint32_t key = Fnv1a(text, Fnv1a("\x1f"));
    key = Fnv1a(std::to_string(m_textSeen[key]++), key);
    Emit(SayCommand{{}, {}, std::string(text), key});
}

void ScriptBuilder::ReadDialogue(const std::string& speaker, const std::string& expression, std::string_view text,
                                 int column, int textColumn) {
    const CastMember* member = m_cast.Find(speaker);
    if (!member)
        LineScanner::FailAt(column, "unknown speaker '" + speaker +
                                        "' (not in the cast file; start narration that looks like this with \\)");
    // ReadText accepts exactly one space between the two words, so the expression starts
    // speaker.size() + 1 columns after the speaker.
    if (!expression.empty() && !member->expressions.count(expression))
        LineScanner::FailAt(column + static_cast<int>(speaker.size()) + 1,
                            "unknown expression '" + expression + "' for " + speaker);
    if (text.empty()) LineScanner::FailAt(column, "the line has no text after ':'");
    CheckTextMarkup(text, textColumn);
    // The key depends on speaker, text and the number of identical lines before it, not on the
    // line number or the expression. Edits to other text therefore leave it unchanged. The
    // separator keeps speaker "ab" with text "c" apart from "a" with "bc". A first occurrence
    // mixes in "0", its first repeat "1", so the two get different keys.
    std::uint32_t key = Fnv1a(text, Fnv1a(speaker + "\x1f"));
    key = Fnv1a(std::to_string(m_textSeen[key]++), key);
    Emit(SayCommand{speaker, expression, std::string(text), key});
}

void ScriptBuilder::ExpectEnd(LineScanner& s) {
    if (!s.AtEnd()) s.Fail("unexpected '" + std::string(s.Rest()) + "'");
}

// Reads a character id for commands that need a portrait. The column is taken after the spaces, so
// that messages point at the word itself. Speakers in dialogue need no portraits and do not pass
// through here.
const CastMember& ScriptBuilder::ShownMember(LineScanner& s) {
    s.SkipSpaces();
    int column = s.Column();
    std::string id = s.ExpectWord("a character");
    const CastMember* member = m_cast.Find(id);
    if (!member) LineScanner::FailAt(column, "unknown character '" + id + "'");
    if (!member->CanBeShown()) LineScanner::FailAt(column, "'" + id + "' has no portraits in the cast file");
    return *member;
}

// Default means that the word is no transition in this context, and callers go on to other
// meanings or report it. "slide" is refused for backgrounds, "black" and "white" for characters.
Transition ScriptBuilder::ReadTransition(const std::string& word, bool background) {
    if (word == "fade") return Transition::Fade;
    if (word == "cut") return Transition::Cut;
    if (background && word == "black") return Transition::Black;
    if (background && word == "white") return Transition::White;
    if (!background && word == "slide") return Transition::Slide;
    return Transition::Default;
}

// A number is tried before the place names, and one outside 0..1 is an error at once instead of
// being tried as a name.
float ScriptBuilder::ReadPosition(LineScanner& s) {
    s.SkipSpaces();
    int column = s.Column();
    double number = 0;
    bool isInt = false;
    if (s.TryReadNumber(number, isInt)) {
        if (number < 0 || number > 1) LineScanner::FailAt(column, "a position is from 0 (left edge) to 1 (right edge)");
        return static_cast<float>(number);
    }
    std::string word = s.ReadWord();
    for (const Place& place : kPlaces)
        if (word == place.name) return place.value;
    // FailAt leaves by an exception, which is why no return follows.
    LineScanner::FailAt(column, "expected a position: farleft, left, center, right, farright or 0..1");
}

// Returns false and leaves `seconds` unset if no number comes next, so the caller can read the
// same spot as a word. A number out of range throws instead, since it cannot be meant as anything
// else.
bool ScriptBuilder::TryReadSeconds(LineScanner& s, std::optional<float>& seconds) {
    s.SkipSpaces();
    int column = s.Column();
    double number = 0;
    bool isInt = false;
    if (!s.TryReadNumber(number, isInt)) return false;
    if (number < 0 || number > 600) LineScanner::FailAt(column, "seconds must be 0..600");
    seconds = static_cast<float>(number);
    return true;
}

float ScriptBuilder::ReadSeconds(LineScanner& s) {
    std::optional<float> seconds;
    if (!TryReadSeconds(s, seconds)) s.Fail("expected seconds");
    return *seconds;
}

// Starts at the '=', as the caller has already read the word "volume".
float ScriptBuilder::ReadVolume(LineScanner& s) {
    if (!s.Accept("=")) s.Fail("expected volume=0..1");
    s.SkipSpaces();
    int column = s.Column();
    double number = 0;
    bool isInt = false;
    if (!s.TryReadNumber(number, isInt) || number < 0 || number > 1) LineScanner::FailAt(column, "volume is 0..1");
    return static_cast<float>(number);
}

std::string ScriptBuilder::ReadClip(LineScanner& s) {
    std::string clip = s.ReadRaw();
    if (clip.empty()) s.Fail("expected a clip name");
    return clip;
}

// Points the jump that skips the current branch at the next command to be emitted. Anything that
// belongs to the branch must be emitted before this. With -1, after @else, nothing is left to
// patch.
void ScriptBuilder::CloseBranch(Block& block) {
    if (block.pendingJump >= 0) std::get<JumpCommand>(m_commands[block.pendingJump].body).target = Next();
    block.pendingJump = -1;
}

// Reads the name and then the arguments of one command. Built-in names are compared first and the
// registry is asked last, so a registered command with a built-in name is never reached.
void ScriptBuilder::ReadCommand(LineScanner& s) {
    int column = s.Column();
    std::string name = s.ReadWord();
    if (name.empty()) LineScanner::FailAt(column, "expected a command after '@'");
    if (name == "bg") {
        BackgroundCommand c;
        s.SkipSpaces();
        int nameColumn = s.Column();
        c.name = s.ExpectWord("a background");
        if (c.name != "none" && !m_cast.HasBackground(c.name))
            LineScanner::FailAt(nameColumn, "unknown background '" + c.name + "'");
        // Options come in any order, as in "fade 1.5 wait", and a later one of the same kind
        // replaces the earlier. Each pass takes something or throws, so the loop ends. @show,
        // @hide and the audio commands work alike.
        while (!s.AtEnd()) {
            int at = s.Column();
            if (TryReadSeconds(s, c.seconds)) continue;
            std::string word = s.ReadWord();
            if (word == "wait") c.wait = true;
            else if (Transition t = ReadTransition(word, true); t != Transition::Default) c.transition = t;
            else LineScanner::FailAt(at, "expected a transition (fade, cut, black, white), seconds or 'wait'");
        }
        Emit(c);
    } else if (name == "show") {
        ShowCommand c;
        const CastMember& member = ShownMember(s);
        c.character = member.id;
        while (!s.AtEnd()) {
            int at = s.Column();
            if (TryReadSeconds(s, c.seconds)) continue;
            std::string word = s.ReadWord();
            // Keywords and transitions are tried before expressions, so an expression named "wait"
            // or "fade" could not be chosen here. Only one expression is taken; a second one ends
            // in the general message.
            if (word == "at") c.position = ReadPosition(s);
            else if (word == "wait") c.wait = true;
            else if (word == "flip") c.flip = true;
            else if (word == "noflip") c.flip = false;
            else if (Transition t = ReadTransition(word, false); t != Transition::Default) c.transition = t;
            else if (c.expression.empty() && member.expressions.count(word)) c.expression = word;
            else if (c.expression.empty() && !word.empty() && IsScriptName(word))
                LineScanner::FailAt(at, "unknown expression '" + word + "' for " + member.id);
            else LineScanner::FailAt(at, "expected an expression, 'at POSITION', a transition (fade, cut, slide), seconds, 'flip' or 'wait'");
        }
        Emit(c);
    } else if (name == "hide") {
        HideCommand c;
        // "all" leaves the character empty, and that is how the command tells it from a single
        // character.
        if (!s.AcceptWord("all")) c.character = ShownMember(s).id;
        while (!s.AtEnd()) {
            int at = s.Column();
            if (TryReadSeconds(s, c.seconds)) continue;
            std::string word = s.ReadWord();
            if (word == "wait") c.wait = true;
            else if (Transition t = ReadTransition(word, false); t != Transition::Default) c.transition = t;
            else LineScanner::FailAt(at, "expected a transition (fade, cut, slide), seconds or 'wait'");
        }
        Emit(c);
    } else if (name == "move") {
        MoveCommand c;
        c.character = ShownMember(s).id;
        // Unlike @show, the order is fixed: position, then optional seconds, then an optional
        // "wait", as in "left 0.5 wait".
        c.position = ReadPosition(s);
        TryReadSeconds(s, c.seconds);
        c.wait = s.AcceptWord("wait");
        ExpectEnd(s);
        Emit(c);
    } else if (name == "hop" || name == "shake") {
        EffectCommand c;
        // "screen" is tested before character ids and applies to @shake alone; @hop goes straight
        // to the character.
        if (name == "shake" && s.AcceptWord("screen")) {
            c.kind = EffectCommand::Kind::ShakeScreen;
        } else {
            c.kind = name == "hop" ? EffectCommand::Kind::Hop : EffectCommand::Kind::Shake;
            c.character = ShownMember(s).id;
        }
        ExpectEnd(s);
        Emit(c);
    } else if (name == "title") {
        TitleCommand c;
        c.title = s.ReadQuoted();
        if (!s.AtEnd()) c.subtitle = s.ReadQuoted();
        ExpectEnd(s);
        Emit(c);
    } else if (name == "box") {
        std::string word = s.ReadWord();
        if (word != "hide" && word != "show") s.Fail("expected 'hide' or 'show'");
        ExpectEnd(s);
        Emit(BoxCommand{word == "show"});
    } else if (name == "music" || name == "ambience" || name == "sound") {
        AudioCommand c;
        c.channel = name == "music" ? AudioCommand::Channel::Music
                    : name == "ambience" ? AudioCommand::Channel::Ambience
                                         : AudioCommand::Channel::Sound;
        c.clip = ReadClip(s);
        // An empty clip stands for stopping the channel, so no clip can be called "stop". Seconds
        // may still follow, but the volume test below refuses a volume once the clip is empty.
        if (c.clip == "stop") {
            if (c.channel == AudioCommand::Channel::Sound) s.Fail("a sound plays once and needs no stop");
            c.clip.clear();
        }
        while (!s.AtEnd()) {
            int at = s.Column();
            if (c.channel != AudioCommand::Channel::Sound && TryReadSeconds(s, c.seconds)) continue;
            std::string word = s.ReadWord();
            if (word == "volume" && !c.clip.empty()) c.volume = ReadVolume(s);
            else LineScanner::FailAt(at, c.channel == AudioCommand::Channel::Sound ? "expected volume=0..1"
                                                                                : "expected seconds or volume=0..1");
        }
        Emit(c);
    } else if (name == "wait") {
        WaitCommand c{ReadSeconds(s)};
        ExpectEnd(s);
        Emit(c);
    } else if (name == "label") {
        s.SkipSpaces();
        int at = s.Column();
        std::string label = s.ExpectWord("a label name");
        if (!IsScriptName(label)) LineScanner::FailAt(at, "label names are lower-case letters, digits and '_'");
        ExpectEnd(s);
        if (m_labels.count(label)) LineScanner::FailAt(at, "the label '" + label + "' is already used in this script");
        // Stored before Emit, so the label's index is that of its own LabelCommand.
        m_labels[label] = Next();
        Emit(LabelCommand{label});
    } else if (name == "goto") {
        s.SkipSpaces();
        int at = s.Column();
        std::string label = s.ExpectWord("a label");
        ExpectEnd(s);
        // Recorded before Emit, while Next() is still the index of this jump. The label may be
        // defined further down, so only Finish can check it.
        m_labelUses.push_back({Next(), label, m_line + 1, at});
        Emit(JumpCommand{nullptr, -1, label});
    } else if (name == "choice") {
        ChoiceCommand c;
        c.text = s.ReadQuoted();
        if (c.text.empty()) s.Fail("the answer has no text");
        CheckTextMarkup(c.text, column);
        if (!s.AcceptWord("goto")) s.Fail("expected 'goto LABEL' after the answer");
        s.SkipSpaces();
        int at = s.Column();
        c.label = s.ExpectWord("a label");
        if (!s.AtEnd()) {
            if (s.ReadWord() != "if") s.Fail("expected 'if CONDITION' or the end of the line");
            c.condition = Expression::Parse(s);
        }
        // Recorded after the condition has been read, so a faulty condition leaves no use behind
        // that points at a command never emitted.
        m_labelUses.push_back({Next(), c.label, m_line + 1, at});
        Emit(c);
    } else if (name == "set") {
        SetCommand c;
        s.SkipSpaces();
        int at = s.Column();
        c.variable = s.ExpectWord("a variable");
        if (!IsScriptName(c.variable)) LineScanner::FailAt(at, "variable names start with a lower-case letter");
        // The "==" test comes before the plain "=", which would otherwise accept its first half
        // and leave "= 1" of "== 1" to the expression.
        if (s.Accept("+=")) c.op = SetCommand::Op::Add;
        else if (s.Accept("-=")) c.op = SetCommand::Op::Subtract;
        else if (!s.StartsWith("==") && s.Accept("=")) c.op = SetCommand::Op::Assign;
        else s.Fail("expected =, += or -=");
        c.value = Expression::Parse(s);
        Emit(c);
    } else if (name == "if") {
        // Counts the blocks already open, so 32 may be nested and the 33rd is refused.
        if (static_cast<int>(m_blocks.size()) >= ScriptParser::kMaxNesting) s.Fail("@if blocks are nested too deeply");
        auto condition = Expression::Parse(s);
        // Next() is the index of the conditional jump emitted right below. It is patched when the
        // branch closes, to lead past the branch.
        m_blocks.push_back({m_line + 1, Next(), {}});
        Emit(JumpCommand{condition, -1, {}});
    } else if (name == "elseif" || name == "else") {
        if (m_blocks.empty()) LineScanner::FailAt(column, "@" + name + " without @if");
        Block& block = m_blocks.back();
        if (block.sawElse) LineScanner::FailAt(column, "@" + name + " after @else");
        std::shared_ptr<const Expression> condition;
        if (name == "elseif") condition = Expression::Parse(s);
        else ExpectEnd(s);
        // The finished branch first gets its own jump to the @endif, and only then is the pending
        // jump patched, so that it lands behind that jump and not on it. For @if a, x, @elseif b,
        // y, @else, z, @endif the commands are: jump 0, x 1, end jump 2, jump 3, y 4, end jump 5,
        // z 6. Jump 0 leads to 3, jump 3 to 6, and jumps 2 and 5 to 7.
        block.endJumps.push_back(Next());
        Emit(JumpCommand{nullptr, -1, {}});
        CloseBranch(block);
        if (condition) {
            block.pendingJump = Next();
            Emit(JumpCommand{condition, -1, {}});
        } else {
            // pendingJump stays at -1 from CloseBranch, since an @else branch has no condition
            // that could skip it.
            block.sawElse = true;
        }
    } else if (name == "endif") {
        if (m_blocks.empty()) LineScanner::FailAt(column, "@endif without @if");
        ExpectEnd(s);
        Block& block = m_blocks.back();
        // Needed for a block without @else, whose last condition still has to lead here. When
        // @endif closes the script, the targets equal the number of commands, one past the last.
        CloseBranch(block);
        for (int jump : block.endJumps) std::get<JumpCommand>(m_commands[jump].body).target = Next();
        m_blocks.pop_back();
    } else if (name == "stop") {
        ExpectEnd(s);
        Emit(StopCommand{});
    } else if (name == "end") {
        ExpectEnd(s);
        Emit(EndCommand{});
    } else if (m_registry.Has(name)) {
        ReadCustom(name, s, column);
    } else {
        LineScanner::FailAt(column, "unknown command '@" + name + "'");
    }
}

// Reads name=value pairs in any order into a fresh command object. Values are written straight
// into it, but it joins the playlist only after every check has passed.
void ScriptBuilder::ReadCustom(const std::string& name, LineScanner& s, int column) {
    std::shared_ptr<CustomCommand> command = m_registry.Create(name);
    command->SetLocation(m_name + ":" + std::to_string(m_line + 1));
    ParameterList parameters;
    // Each entry holds an untyped pointer to where its value goes, so the casts below must match
    // entry->type exactly. A parameter the script leaves out is not written and keeps what the
    // command object holds.
    command->Parameters(parameters);
    std::set<std::string> given;
    while (!s.AtEnd()) {
        int at = s.Column();
        std::string key = s.ReadWord();
        if (key.empty() || !s.Accept("=")) LineScanner::FailAt(at, "expected a parameter as name=value");
        const ParameterList::Entry* entry = parameters.Find(key);
        if (!entry) {
            std::string known;
            for (const auto& e : parameters.Entries()) known += (known.empty() ? "" : ", ") + e.name;
            LineScanner::FailAt(at, "@" + name + " has no parameter '" + key + "'" +
                                        (known.empty() ? " (it takes none)" : " (it takes " + known + ")"));
        }
        if (!given.insert(key).second) LineScanner::FailAt(at, "the parameter '" + key + "' is given twice");
        s.SkipSpaces();
        int valueColumn = s.Column();
        // Reports at the start of the value and always throws, so the code after a call runs only
        // for a fitting value.
        auto wrongType = [&]() -> void {
            LineScanner::FailAt(valueColumn, "'" + key + "' must be " + ParameterList::TypeName(entry->type));
        };
        // Quotes are for strings alone: "5" in quotes is refused for a number.
        if (s.Peek() == '"') {
            std::string text = s.ReadQuoted();
            if (entry->type != ParameterList::Type::String) wrongType();
            *static_cast<std::string*>(entry->target) = text;
            continue;
        }
        if (entry->type == ParameterList::Type::IntList) {
            if (!s.Accept("[")) wrongType();
            std::vector<int> items;
            // "[]" gives an empty list and "[1,]" is accepted, because the closing bracket is
            // tested again after each comma. "[1 2]" is refused. The target is replaced only once
            // the whole list has been read.
            while (!s.Accept("]")) {
                double number = 0;
                bool isInt = false;
                int itemColumn = s.Column();
                if (!s.TryReadNumber(number, isInt) || !isInt) wrongType();
                // Checked before the cast, as converting a double that does not fit into an int is
                // undefined.
                if (number > std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min())
                    LineScanner::FailAt(itemColumn, "number out of range");
                // Allows 256 items; the next one is refused.
                if (items.size() >= 256) LineScanner::FailAt(itemColumn, "the list is too long");
                items.push_back(static_cast<int>(number));
                if (!s.Accept(",") && !s.StartsWith("]")) wrongType();
            }
            *static_cast<std::vector<int>*>(entry->target) = std::move(items);
            continue;
        }
        std::string raw = s.ReadRaw();
        // A scanner of its own over the raw value lets AtEnd() demand that the number fills it, so
        // "12abc" is refused. Its columns would start anew, so errors go through wrongType.
        LineScanner value(raw);
        double number = 0;
        bool isInt = false;
        switch (entry->type) {
        case ParameterList::Type::Int:
            if (!value.TryReadNumber(number, isInt) || !isInt || !value.AtEnd() ||
                number > std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min())
                wrongType();
            *static_cast<int*>(entry->target) = static_cast<int>(number);
            break;
        case ParameterList::Type::Float:
            if (!value.TryReadNumber(number, isInt) || !value.AtEnd()) wrongType();
            *static_cast<float*>(entry->target) = static_cast<float>(number);
            break;
        case ParameterList::Type::Bool:
            if (raw != "true" && raw != "false") wrongType();
            *static_cast<bool*>(entry->target) = raw == "true";
            break;
        case ParameterList::Type::String:
            if (raw.empty()) wrongType();
            *static_cast<std::string*>(entry->target) = raw;
            break;
        // Handled above, since a list is not read with ReadRaw; the case keeps the switch
        // complete.
        case ParameterList::Type::IntList: break;
        }
    }
    // The message points at the command's name, as a missing parameter has no column of its own.
    for (const auto& entry : parameters.Entries())
        if (entry.required && !given.count(entry.name))
            LineScanner::FailAt(column, "@" + name + " needs the parameter '" + entry.name + "'");
    Emit(CustomCommandCall{name, std::move(command)});
}

// Resolves what had to wait for the last line and hands over the result. It moves the commands,
// labels or errors out, so a builder can be finished only once.
std::shared_ptr<const Playlist> ScriptBuilder::Finish() {
    for (const Block& block : m_blocks) Error(block.line, 1, "@if without @endif");
    for (const LabelUse& use : m_labelUses) {
        auto it = m_labels.find(use.label);
        if (it == m_labels.end()) {
            Error(use.line, use.column, "no label '" + use.label + "' in this script");
            continue;
        }
        CommandBody& body = m_commands[use.command].body;
        // Only @goto and @choice record label uses, so a body that is not a jump has to be a
        // choice. Another command that uses labels would need its own case, or std::get would
        // throw.
        if (auto* jump = std::get_if<JumpCommand>(&body)) jump->target = it->second;
        else std::get<ChoiceCommand>(body).target = it->second;
    }
    if (!m_errors.empty()) throw ScriptLoadError(std::move(m_errors));
    return std::make_shared<Playlist>(m_name, m_file, std::move(m_commands), std::move(m_labels));
}

} // namespace

std::shared_ptr<const Playlist> ScriptParser::Parse(const std::string& text, const std::string& name,
                                                    const std::string& file) const {
    if (text.size() > kMaxBytes)
        throw ScriptLoadError({{file, 0, 0, "the script is larger than " + std::to_string(kMaxBytes / 1024) + " KiB"}});
    std::string_view view(text);
    // Left in place, a byte order mark would hide an '@' or '#' at the start of the first line and
    // shift its columns by three.
    if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
    if (!IsValidUtf8(view)) throw ScriptLoadError({{file, 0, 0, "the script is not UTF-8 text"}});
    if (view.find('\0') != std::string_view::npos) throw ScriptLoadError({{file, 0, 0, "the script holds a NUL byte"}});
    ScriptBuilder builder(m_cast, m_commands, name, file);
    std::size_t lineIndex = 0, start = 0;
    // Stops early once the error list is full; Finish then throws what was collected. An empty
    // text is a single empty line. After a final '\n', start equals view.size(), which substr
    // still allows; without one, start ends at size + 1 and the loop is over.
    while (start <= view.size() && !builder.Full()) {
        if (lineIndex >= kMaxLines) {
            builder.Error(static_cast<int>(lineIndex) + 1, 1, "the script has more than " + std::to_string(kMaxLines) + " lines");
            break;
        }
        std::size_t end = view.find('\n', start);
        if (end == std::string_view::npos) end = view.size();
        builder.ReadLine(view.substr(start, end - start), static_cast<int>(lineIndex));
        start = end + 1;
        ++lineIndex;
    }
    return builder.Finish();
}

} // namespace engine::novel
