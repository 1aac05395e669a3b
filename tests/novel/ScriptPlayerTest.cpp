/*
 * Plays small scripts frame by frame and checks what a reader would have read, taking the player's
 * history as evidence. A test starts the engine, parses text or loads a script by name, then lets
 * ReadThrough tap and answer until playback ends, or steps frames by hand where timing matters.
 * History and variables outlast a single Play call, so playthroughs that must not mix await
 * ResetState in between. The read log survives that reset, which the skip test relies on.
 */
#include "NovelTestSupport.h"

#include "engine/novel/ReadLog.h"
#include "engine/novel/ScriptPlayer.h"

using namespace engine;
using namespace engine::novel;
using novel_test::NovelFixture;

namespace {

// What a reader who taps on every line and picks the given answers ends up having read.
struct PlayCase {
    const char* name;
    const char* script;
    // Zero-based positions among the answers on offer, used up one per menu. A hidden answer takes
    // no position, so pick 0 selects "Doubt" when "Trust" fails its condition.
    std::vector<int> picks;
    std::vector<std::string> transcript;  // "Name: text", narration as is, answers as "> text"
};

std::vector<std::string> Transcript(const ScriptPlayer& player) {
    std::vector<std::string> lines;
    for (const HistoryEntry& entry : player.History()) {
        if (entry.answer) lines.push_back("> " + entry.text);
        else lines.push_back(entry.speakerName.empty() ? entry.text : entry.speakerName + ": " + entry.text);
    }
    return lines;
}

class PlayerTest : public NovelFixture {
protected:
    ScriptPlayer& player() { return novel->Player(); }

    // Taps through until the script stops playing, answering menus from `picks`.
    void ReadThrough(std::vector<int> picks = {}, int maxFrames = 5000) {
        // Once the picks run out, an open menu stays unanswered and the loop runs to maxFrames. A
        // caller has to check IsPlaying to tell that from a script that ended.
        std::size_t next = 0;
        for (int frame = 0; frame < maxFrames && player().IsPlaying(); ++frame) {
            if (player().WaitingForReader()) player().Advance();
            if (!player().Choices().empty() && next < picks.size()) player().Choose(picks[next++]);
            engine.Frame();
        }
    }
};

} // namespace

TEST_F(PlayerTest, PlaysFragmentsAsTheReaderGoesThrough) {
    // "girl" prints as "Little girl", so the expected text holds display names and not script ids.
    // In the variables case n becomes 2 + 3 = 5, and doubled braces come out as single ones.
    const PlayCase cases[] = {
        {"lines and narration", "tilda: Hello.\nThe wind turns.\n\\@not a command\ngirl: Hi!", {},
         {"Tilda: Hello.", "The wind turns.", "@not a command", "Little girl: Hi!"}},
        {"jump over lines", "A\n@goto later\nB\n@label later\nC", {}, {"A", "C"}},
        {"variables in text", "@set n = 2\n@set n += 3\n@set who = \"Til\"\npicco: {who}, {n} crumbs. {{ok}}", {},
         {"Picco: Til, 5 crumbs. {ok}"}},
        {"if, elseif and else", "@set trust = 2\n@if trust > 2\nhigh\n@elseif trust == 2\nexact\n@else\nlow\n@endif\nafter", {},
         {"exact", "after"}},
        {"nested if", "@set a = true\n@if a\n@if not a\nx\n@else\ny\n@endif\nz\n@endif", {}, {"y", "z"}},
        {"a choice jumps to its label", "Q\n@choice \"Yes\" goto yes\n@choice \"No\" goto no\n@label yes\nY\n@end\n@label no\nN",
         {1}, {"Q", "> No", "N"}},
        {"a condition hides an answer", "@set trust = 0\n@choice \"Trust\" goto a if trust > 0\n@choice \"Doubt\" goto b\n"
                                        "@label a\nA\n@end\n@label b\nB",
         {0}, {"> Doubt", "B"}},
        {"a menu with no answer to offer is passed", "@choice \"Never\" goto a if false\nafter\n@label a\nend", {},
         {"after", "end"}},
        {"choices remember what was picked", "@choice \"Own up\" goto own\n@choice \"Deny\" goto deny\n@label own\n"
                                             "@set owned = true\n@goto out\n@label deny\n@label out\n@if owned\nOwned.\n@endif",
         {0}, {"> Own up", "Owned."}},
        {"end stops the script", "A\n@end\nB", {}, {"A"}},
    };
    Start();
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Play call adds to the history instead of replacing it; without the reset a
        // transcript would begin with the lines of earlier cases.
        Await(novel->ResetState());
        player().Play(Parse(c.script), 0);
        ReadThrough(c.picks);
        // Tells a finished script from one cut off by the frame cap; the halted check tells it
        // from one that met @stop.
        EXPECT_FALSE(player().IsPlaying());
        EXPECT_FALSE(player().IsHalted());
        EXPECT_EQ(Transcript(player()), c.transcript);
    }
}

TEST_F(PlayerTest, StopHaltsAndPlayingFromTheNextIndexResumes) {
    Start();
    auto playlist = Parse("A\n@stop\nB\nC");
    player().Play(playlist, 0);
    ReadThrough();
    EXPECT_FALSE(player().IsPlaying());
    EXPECT_TRUE(player().IsHalted());
    EXPECT_EQ(player().PlayedIndex(), 1);
    EXPECT_EQ(Transcript(player()), (std::vector<std::string>{"A"}));

    // Commands are numbered from zero: A is 0, @stop 1, B 2 and C 3. The + 1 steps past the @stop,
    // which would otherwise be played again. The transcript below still opens with A because the
    // history carries over.
    player().Play(player().Playlist(), player().PlayedIndex() + 1);
    ReadThrough();
    EXPECT_FALSE(player().IsHalted());
    EXPECT_EQ(Transcript(player()), (std::vector<std::string>{"A", "B", "C"}));

    // From the middle: the commands before the index are not played.
    Await(novel->ResetState());
    player().Play(playlist, 3);
    ReadThrough();
    EXPECT_EQ(Transcript(player()), (std::vector<std::string>{"C"}));
}

TEST_F(PlayerTest, PreloadAndPlayStartsByNameAtALineOrLabel) {
    AddScript("Scripts/EP01001.novel", "# comment\nfirst\nsecond\n@label third\nthird");
    Start();
    std::vector<std::string> loaded;
    auto onLoaded = novel->Scripts().scriptLoaded.Subscribe([&](const std::string& name) { loaded.push_back(name); });

    Await(player().PreloadAndPlay("Novel/Scripts/EP01001"));
    EXPECT_TRUE(player().IsPlaying());
    EXPECT_EQ(player().Line()->text, "first");
    EXPECT_EQ(loaded, (std::vector<std::string>{"EP01001"}));

    // Lines count from zero with the comment included: the comment is 0, "first" is 1 and "second"
    // is 2.
    Await(player().PreloadAndPlay("EP01001", 2));
    EXPECT_EQ(player().Line()->text, "second");
    Await(player().PreloadAndPlay("Scripts/EP01001", 0, 0, "third"));
    ReadThrough();
    EXPECT_EQ(player().History().back().text, "third");

    bool failed = false;
    // The lambda captures nothing and takes references as parameters: a coroutine keeps its
    // parameters in its own frame, whereas captures would die with the temporary lambda at the end
    // of this statement. The flag is checked straight after, so the failure has to surface without
    // another frame.
    TaskScheduler::Instance()->Start([](ScriptPlayer& p, bool& flag) -> Task {
        try {
            co_await p.PreloadAndPlay("EP01999");
        } catch (const ScriptLoadError&) {
            flag = true;
        }
    }(player(), failed));
    EXPECT_TRUE(failed);
}

TEST_F(PlayerTest, ATapDuringTheRevealCompletesTheLineFirst) {
    Start();
    ReaderSettings settings = novel->Settings();
    settings.textSpeed = 20;
    novel->SetSettings(settings);
    player().Play(Parse("A fairly long line of text.\nnext"), 0);
    // Three frames must reveal some of the 27 characters but not the last, so that the tap lands
    // in the middle.
    engine.RunFrames(3);
    EXPECT_GT(player().VisibleCharacters(), 0);
    EXPECT_FALSE(player().LineComplete());

    player().Advance();
    engine.Frame();
    EXPECT_TRUE(player().LineComplete());
    EXPECT_EQ(player().Line()->text, "A fairly long line of text.");

    player().Advance();
    engine.Frame();
    EXPECT_EQ(player().Line()->text, "next");
}

TEST_F(PlayerTest, AutoForwardGoesOnAfterTheDelayOnTheVirtualClock) {
    Start();
    ReaderSettings settings = novel->Settings();
    settings.textSpeed = 0;  // shown at once, so only the delay counts
    settings.autoDelay = 1;
    novel->SetSettings(settings);
    player().SetAuto(true);
    player().Play(Parse("Hello\nnext"), 0);
    const float wait = settings.AutoWait(5);  // 1 s and a little for five characters
    // Looks three frames before the wait is over and three frames after it, which absorbs
    // rounding. A wait of 1.25 s, for instance, would be 75 frames, checked after 72 and 78.
    engine.RunFrames(static_cast<int>(wait * 60) - 3);
    EXPECT_EQ(player().Line()->text, "Hello");
    engine.RunFrames(6);
    EXPECT_EQ(player().Line()->text, "next");
}

TEST_F(PlayerTest, SkipPassesReadLinesAndStopsAtTheFirstUnreadOne) {
    Start();
    // The name "chapter" ties both parses to the same read entries, so the added line is the one
    // unread line of the second run.
    player().Play(Parse("one\ntwo\nfour", "chapter"), 0);
    ReadThrough();
    Await(novel->ResetState());

    // The chapter got a new line; the reader has seen the others.
    player().Play(Parse("one\ntwo\nthree\nfour", "chapter"), 0);
    player().SetSkipping(true);
    engine.RunFrames(30);
    EXPECT_FALSE(player().IsSkipping());
    EXPECT_EQ(player().Line()->text, "three");
    EXPECT_EQ(Transcript(player()), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(PlayerTest, SkipStopsAtAChoice) {
    Start();
    player().Play(Parse("@choice \"A\" goto a\n@label a\nafter", "menu"), 0);
    player().SetSkipping(true);
    engine.RunFrames(5);
    EXPECT_FALSE(player().IsSkipping());
    EXPECT_EQ(player().Choices().size(), 1u);
}

TEST_F(PlayerTest, ReadStateIsKeptPerReaderScope) {
    Start();
    novel->SetReaderScope("player-a");
    player().Play(Parse("seen", "chapter"), 0);
    ReadThrough();
    novel->GetReadLog().Flush();
    // Parses the text a second time to get the key, so the log must recognise a line across
    // separate parses. std::get throws if the first command is not a SayCommand.
    const std::uint32_t key = std::get<SayCommand>(Parse("seen", "chapter")->At(0).body).readKey;

    ReadLog reopened;
    reopened.Open(folder.Path() / "data" / "novel" / "read-player-a.json");
    EXPECT_TRUE(reopened.IsRead("chapter", key));
    novel->SetReaderScope("player-b");
    EXPECT_FALSE(novel->GetReadLog().IsRead("chapter", key));
}

TEST_F(PlayerTest, ResetForgetsScriptHistoryAndVariables) {
    Start();
    // The @stop leaves the player halted rather than finished, so the reset has a halted state, a
    // playlist, a history and a variable to clear.
    player().Play(Parse("@set x = 3\nline\n@stop"), 0);
    ReadThrough();
    EXPECT_TRUE(player().IsHalted());
    Await(novel->ResetState());
    EXPECT_FALSE(player().IsHalted());
    EXPECT_FALSE(player().Playlist());
    EXPECT_EQ(player().PlayedIndex(), -1);
    EXPECT_TRUE(player().History().empty());
    EXPECT_FALSE(novel->GetVariables().Has("x"));
}
