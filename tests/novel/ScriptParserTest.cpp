/*
 * Feeds script text to the parser and checks both sides of its work: the errors it reports for bad
 * input and the commands it builds from good input. The fixture registers a command with typed
 * parameters and turns the parser's exception into a list of errors that tests can inspect.
 * Further tests cover collecting several errors in one pass, limits on size and nesting, and the
 * link between source lines and command indices.
 */
#include "NovelTestSupport.h"

using namespace engine;
using namespace engine::novel;
using novel_test::NovelFixture;

namespace {

// Has a parameter of each type the error cases need, with "game" the only required one. The order
// of the calls in Parameters matters, because the message for an unknown parameter lists the names
// in that order.
class CommandGesture final : public CustomCommand {
public:
    std::vector<int> start;
    int radius = 0;
    float speed = 0;
    bool fast = false;
    std::string game;
    void Parameters(ParameterList& p) override {
        p.Add("start", start);
        p.Add("radius", radius);
        p.Add("speed", speed);
        p.Add("fast", fast);
        p.Required("game", game);
    }
    Task Execute(CancellationToken) override { co_return; }
};

struct ErrorCase {
    const char* script;
    // Both numbers count from 1.
    const char* where;    // "line:column"
    const char* message;  // a part of the message
};

class ParserTest : public NovelFixture {
protected:
    void SetUp() override {
        NovelFixture::SetUp();
        CommandRegistry::Instance().Register<CommandGesture>("CommandGesture");
        Start();
    }
    void TearDown() override { CommandRegistry::Instance().Unregister("CommandGesture"); }

    // Returns an empty list when the text parses, so a missing error shows up as a wrong count.
    // Exceptions of other types pass through and fail the test.
    std::vector<ScriptError> ErrorsOf(const std::string& text) {
        try {
            Parse(text);
        } catch (const ScriptLoadError& e) {
            return e.Errors();
        }
        return {};
    }
};

} // namespace

TEST_F(ParserTest, ErrorsNameTheLineAndColumn) {
    // Each script holds one fault. The column points at the faulty word: in "  tilda grin: Hi" two
    // spaces, "tilda" and a space put "grin" at 9. Where something is missing at the end, it
    // points one past the text, as in "@wait" at 6.
    const ErrorCase cases[] = {
        {"bob: Hello", "1:1", "unknown speaker 'bob'"},
        {"ok\n  tilda grin: Hi", "2:9", "unknown expression 'grin' for tilda"},
        {"tilda:", "1:1", "no text"},
        {"@goto nowhere", "1:7", "no label 'nowhere'"},
        {"@label a\n@label a", "2:8", "already used"},
        {"@if x > 1\nA", "1:1", "@if without @endif"},
        {"@else", "1:2", "@else without @if"},
        {"@if a\n@else\n@elseif b\n@endif", "3:2", "after @else"},
        {"@bg nowhere", "1:5", "unknown background 'nowhere'"},
        {"@bg hill spin", "1:10", "expected a transition"},
        {"@show girl", "1:7", "has no portraits"},
        {"@show tilda at 3", "1:16", "a position is from 0"},
        {"@show tilda grin", "1:13", "unknown expression 'grin'"},
        {"@hide allie", "1:7", "unknown character 'allie'"},
        {"@wait", "1:6", "expected seconds"},
        {"@music song volume=2", "1:20", "volume is 0..1"},
        {"@set x == 3", "1:8", "expected =, += or -="},
        {"@set x = (1 + 2", "1:16", "expected ')'"},
        {"@if trust >", "1:12", "ends too early"},
        {"@choice \"Yes goto a", "1:9", "not closed"},
        {"@choice \"Yes\" a", "1:15", "expected 'goto LABEL'"},
        {"@Nope x=1", "1:2", "unknown command '@Nope'"},
        {"@CommandGesture game=a radius=1.5", "1:31", "'radius' must be a whole number"},
        {"@CommandGesture game=a speed=fast", "1:30", "'speed' must be a number"},
        {"@CommandGesture game=a fast=1", "1:29", "'fast' must be true or false"},
        {"@CommandGesture game=a start=[1,x]", "1:30", "'start' must be a list"},
        {"@CommandGesture game=a start=\"1,2\"", "1:30", "'start' must be a list"},
        {"@CommandGesture game=a colour=3", "1:24", "has no parameter 'colour' (it takes start, radius, speed, fast, game)"},
        {"@CommandGesture game=a game=b", "1:24", "given twice"},
        {"@CommandGesture radius=1", "1:2", "needs the parameter 'game'"},
        {"Text with a {brace", "1:13", "'{' starts a variable"},
    };
    for (const ErrorCase& c : cases) {
        // Names the script in failure messages, since every case runs through the same assertions.
        SCOPED_TRACE(c.script);
        auto errors = ErrorsOf(c.script);
        // Exactly one error also means that a fault does not set off follow-up errors. Stopping
        // here keeps the accesses to errors[0] below valid.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(std::to_string(errors[0].line) + ":" + std::to_string(errors[0].column), c.where) << errors[0].message;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
        EXPECT_EQ(errors[0].file, "test.novel");
    }
}

TEST_F(ParserTest, AScriptLoadsWholeOrNotAtAll) {
    auto errors = ErrorsOf("tilda: Fine.\n@bg hill\nbob: Who?\n@show tilda smile\n@goto missing\n");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].Text(), "test.novel:3:1: unknown speaker 'bob' (not in the cast file; start narration that looks like this with \\)");
    EXPECT_EQ(errors[1].line, 5);

    AddScript("broken.novel", "A\n@wait\n");
    // The file was added after SetUp had started the engine, so the folder is indexed again before
    // loading by name.
    novel->Scripts().Index();
    EXPECT_THROW(novel->Scripts().Load("broken"), ScriptLoadError);
    EXPECT_THROW(novel->Scripts().Load("broken"), ScriptLoadError) << "a faulty script is never half kept";
}

TEST_F(ParserTest, DamagedFilesAreRefusedWithoutCrashing) {
    std::string deep = "@if " + std::string(200, '(') + "1" + std::string(200, ')');
    // Using at(0) makes an empty error list throw and fail the test instead of reading past the
    // end.
    EXPECT_NE(ErrorsOf(deep).at(0).message.find("nested too deeply"), std::string::npos);

    std::string nested;
    // These blocks are never closed either, so the nesting error has to come before any complaint
    // about a missing @endif.
    for (int i = 0; i < 40; ++i) nested += "@if true\n";
    EXPECT_NE(ErrorsOf(nested).at(0).message.find("nested too deeply"), std::string::npos);

    EXPECT_NE(ErrorsOf(std::string(5000, 'a')).at(0).message.find("longer than"), std::string::npos);
    // The bytes FF and FE never occur in valid UTF-8.
    EXPECT_NE(ErrorsOf("ok\n\xff\xfe bad").at(0).message.find("not UTF-8"), std::string::npos);
    // One byte over the limit, made of line breaks so that no single line is too long.
    EXPECT_NE(ErrorsOf(std::string(ScriptParser::kMaxBytes + 1, '\n')).at(0).message.find("larger than"), std::string::npos);

    std::string many;
    for (int i = 0; i < 500; ++i) many += "bob: no\n";
    // 500 faulty lines must yield just the maximum number of errors, which keeps the report
    // bounded.
    EXPECT_EQ(ErrorsOf(many).size(), ScriptParser::kMaxErrors);
}

TEST_F(ParserTest, EachLineBecomesOneCommandAtItsLine) {
    auto playlist = Parse("# title\n\nA\n  @show tilda smile at left slide 0.8 flip wait\n@label x\n@goto x\n");
    ASSERT_EQ(playlist->Count(), 4);
    EXPECT_EQ(playlist->At(0).line, 2);
    const auto& show = std::get<ShowCommand>(playlist->At(1).body);
    EXPECT_EQ(show.expression, "smile");
    EXPECT_FLOAT_EQ(*show.position, 0.28f);
    EXPECT_EQ(show.transition, Transition::Slide);
    EXPECT_FLOAT_EQ(*show.seconds, 0.8f);
    EXPECT_TRUE(*show.flip);
    EXPECT_TRUE(show.wait);
    EXPECT_EQ(playlist->IndexAt(4), 2);
    EXPECT_EQ(playlist->LabelIndex("x"), 2);
    EXPECT_EQ(std::get<JumpCommand>(playlist->At(3).body).target, 2);
}
