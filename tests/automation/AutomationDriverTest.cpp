/*
 * Runs driver scripts against a small test screen and checks what they did to it, or how they
 * failed. A script's text is parsed into steps, the steps go to an AutomationDriver added to the
 * engine, and the engine runs until that driver has finished. Its failure text is then compared
 * with what the test expects, an empty one meaning success. Canvas names and positions set up in
 * the fixture are what the scripts refer to, so the two must be changed together. Parsing is also
 * tested alone, without an engine.
 */
#include "tests/ui/UiTestScene.h"

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/DriverScript.h"
#include "engine/automation/TreeDumper.h"
#include "engine/platform/SystemServices.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {

// A small screen: a button that shows a hidden panel and changes a label, a "Confirm" button
// whose label ends in U+200B, a scroll view and a counter of two-finger pinches.
class AutomationDriverTest : public uitest::UiTestScene {
protected:
    AutomationDriverTest() {
        GameObject* canvas = MakeCanvas();
        status = MakeRect("Status", canvas, 0, 0, 600, 80)->AddComponent<Text>();
        status->text = "Idle";
        Button* go = MakeButton("Go", canvas, 100, 200, 300, 100, "Go");
        // Confirm is a child of this hidden panel, so it can be clicked only after Go has shown
        // the panel.
        panel = MakeImage("Panel", canvas, 800, 200, 600, 400)->GetGameObject();
        panel->SetActive(false);
        onGo = go->onClick.Subscribe([this] {
            status->text = "Done";
            panel->SetActive(true);
        });
        Button* confirm = MakeButton("Confirm", panel, 50, 250, 300, 100, "Confirm\u200B");
        onConfirm = confirm->onClick.Subscribe([this] { status->text = "Confirmed"; });
        GameObject* view = MakeImage("View", canvas, 100, 700, 500, 200)->GetGameObject();
        scroll = view->AddComponent<ScrollRect>();
        scroll->vertical = false;
        // The content is 1500 wide in a view of 500, which leaves room to drag it sideways.
        // Vertical scrolling is off.
        scroll->content = MakeRect("Content", view, 0, 0, 1500, 200)->GetComponent<RectTransform>();
        // The process id keeps test runs going on at the same time out of each other's files. The
        // folder is not created here, and remove_all accepts that it may not exist.
        folder = std::filesystem::temp_directory_path() / ("drive-test-" + std::to_string(::getpid()));
    }
    ~AutomationDriverTest() override { std::filesystem::remove_all(folder); }

    // Runs the script to its end; returns the failure text (empty when it passed).
    std::string Run(const std::string& script) {
        std::vector<DriverStep> steps;
        std::string error;
        EXPECT_TRUE(DriverScript::Parse(script, steps, error)) << error;
        // Each call adds another driver, so one test can run several scripts in turn. The name
        // passed here stands before the line number in failure texts.
        auto& driver = engine.AddSystem<AutomationDriver>(std::move(steps), "test.drive");
        // The limit ends the wait for a script that never finishes, and the expectation then
        // reports it.
        EXPECT_TRUE(engine.RunUntil([&] { return driver.Finished(); }, 1000000));
        return driver.Failure();
    }

    Text* status = nullptr;
    GameObject* panel = nullptr;
    Subscription onGo, onConfirm;
    ScrollRect* scroll = nullptr;
    std::filesystem::path folder;
};

TEST_F(AutomationDriverTest, PassingScriptClicksWaitsChecksAndWrites) {
    SystemServices::SetClipboardText("copied \"here\"");
    std::string shot = (folder / "shots/after.png").string();
    std::string tree = (folder / "tree.txt").string();
    // The paths are put in quotes so that a space in the temporary folder's name does not split
    // them into two arguments.
    std::string failure = Run(
        "# the happy path\n"
        "wait-scene Test 1\n"
        "expect-text Status Idle\n"
        "click Canvas/Go\n"
        "wait-active Canvas/Panel 2   # shown by the click\n"
        "wait-text Status \"Done\" 2\n"
        "click-text \"Confirm\"\n"
        "expect-text Canvas/Status Confirmed\n"
        "drag 500 800 200 800 0.3\n"
        "pinch 960 540 400 200 0.2\n"
        "key Escape\n"
        "expect-clipboard \"copied \\\"here\\\"\"\n"
        "wait 0.5\n"
        "screenshot \"" + shot + "\"\n"
        "dump-tree \"" + tree + "\"\n");
    EXPECT_EQ(failure, "");
    // The drag starts inside the view, which spans 100 to 600 across and 700 to 900 down, and goes
    // 300 to the left. Content that follows it gets a negative x.
    EXPECT_LT(scroll->ContentPosition().x, -100);
    EXPECT_TRUE(std::filesystem::file_size(shot) > 1000);
    std::ifstream in(tree);
    std::stringstream dump;
    dump << in.rdbuf();
    EXPECT_NE(dump.str().find("# scene \"Test\""), std::string::npos);
    EXPECT_NE(dump.str().find("  Go [active] {Image, Button} rect=(100,200 300x100)"), std::string::npos) << dump.str();
    // The closing quote directly after the word shows that the invisible U+200B at the end of the
    // label is left out of the dump.
    EXPECT_NE(dump.str().find("text=\"Confirm\""), std::string::npos);
}

// Typing goes to the focused field, as a keyboard's would: it inserts at the caret, which keys move.
TEST_F(AutomationDriverTest, TypesIntoTheFocusedField) {
    auto* field = MakeImage("Name", MakeCanvas(5, "Form"), 100, 400, 600, 80)->GetGameObject()->AddComponent<InputField>();
    field->SetText("Tilda");
    // The first step types before any field has focus, so its text must not turn up. After the
    // click, Backspace takes the last letter and the next step types it again with more, which
    // works only if the caret is at the end. Return then gives up the focus.
    EXPECT_EQ(Run("type ignored\n"
                  "click Form/Name\n"
                  "key Backspace\n"
                  "type \"a & Picco\"\n"
                  "key Home\n"
                  "type \"Hi \"\n"
                  "key Return\n"),
              "");
    EXPECT_EQ(field->GetText(), "Hi Tilda & Picco");
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(AutomationDriverTest, FailingStepsNameTheirLine) {
    struct Case {
        std::string script, failure;
    };
    const Case cases[] = {
        {"click Canvas/Go\nexpect-text Status Idle\n", "test.drive:2: expect-text Status Idle: text is \"Done\", expected \"Idle\""},
        {"\n# nothing yet\nclick Canvas/Panel/Confirm\n", "test.drive:3: click Canvas/Panel/Confirm: Canvas/Panel/Confirm is not active"},
        {"wait-active Canvas/Panel 0.5\n", "test.drive:1: wait-active Canvas/Panel 0.5: Canvas/Panel still not active after 0.5 s"},
        {"click-text Nothing\n", "no active, interactable button labelled \"Nothing\""},
        {"wait-scene Elsewhere 0.2\n", "scene \"Elsewhere\" not loaded within 0.2 s"},
        {"expect-active Canvas/Missing\n", "no object at Canvas/Missing"},
        {"expect-clipboard \"Tilda\"\n", "the clipboard holds \"Picco\", expected \"Tilda\""},
    };
    SystemServices::SetClipboardText("Picco");
    for (const auto& c : cases) {
        // The first script clicks Go, which changes the label and shows the panel. Unless both are
        // put back, the cases that expect a hidden panel would find it open.
        status->text = "Idle";
        panel->SetActive(false);
        std::string failure = Run(c.script);
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    }
}

TEST_F(AutomationDriverTest, CoveredButtonCannotBeClicked) {
    GameObject* overlay = MakeCanvas(10, "Overlay");
    // The shade fills the 1920 x 1080 screen on a canvas above the button's, so it is what a click
    // at the button's place would hit.
    MakeImage("Shade", overlay, 0, 0, 1920, 1080);
    std::string failure = Run("click Canvas/Go\n");
    EXPECT_NE(failure.find("Canvas/Go is covered by Overlay/Shade"), std::string::npos) << failure;
    // The label would read "Done" if the click had reached the button in spite of the reported
    // failure.
    EXPECT_EQ(status->text, "Idle");
}

TEST(DriverScriptTest, ParsesQuotesCommentsAndRejectsBadLines) {
    std::vector<DriverStep> steps;
    std::string error;
    ASSERT_TRUE(DriverScript::Parse("  # comment\nwait-text \"Canvas/A B\" \"say \\\"hi\\\" # not a comment\" 3 # done\n", steps, error))
        << error;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[0].args, (std::vector<std::string>{"Canvas/A B", "say \"hi\" # not a comment", "3"}));
    const std::pair<const char*, const char*> bad[] = {
        {"fly away\n", "line 1: unknown step \"fly\""},
        {"\ntap 10\n", "line 2: tap takes 2 argument(s), got 1"},
        {"wait soon\n", "line 1: wait: \"soon\" is not a number"},
        {"key Hyper\n", "line 1: key: unknown key \"Hyper\""},
        {"click \"Canvas/Go\n", "line 1: unclosed quote"},
    };
    for (auto [script, message] : bad) {
        steps.clear();
        // Cleared so that a message left from the previous entry cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(DriverScript::Parse(script, steps, error)) << script;
        EXPECT_EQ(error, message);
    }
}

} // namespace
