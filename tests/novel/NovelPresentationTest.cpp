/*
 * Builds the novel's real interface without a window and drives it as a reader would, by tapping
 * and pressing buttons. SetUp installs the presentation, lets the novel engine initialize and
 * picks up the presenter and stage from its root object. Each test then plays a script from a
 * string, runs a number of frames so that tweens and text reveal can progress, and looks up
 * interface objects by path to see what is shown.
 */
#include "NovelTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/novel/NovelPresenter.h"
#include "engine/novel/NovelStage.h"
#include "engine/novel/RevealText.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace engine::novel;

namespace {

// The real presentation (template, art, UI) headless, over the demo's cast.
class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points stored data at the temporary folder before the presentation is installed.
        DataFolder::SetPath(folder.Path());
        engine.AddSystem<TweenSystem>();
        PresentationOptions options;
        options.contentDirectory = ContentFolder::Path().string();
        std::string error;
        ASSERT_TRUE(InstallPresentation(engine, options, error)) << error;
        novel = &NovelEngine::Get();
        bool ready = false;
        // The lambda takes its objects as parameters instead of capturing them, because the lambda
        // itself is gone after this statement while a suspended coroutine would still need its
        // captures. No frame runs before the flag is checked, so Initialize has to finish within
        // Start.
        TaskScheduler::Instance()->Start([](NovelEngine& n, bool& flag) -> Task {
            co_await n.Initialize();
            flag = true;
        }(*novel, ready));
        ASSERT_TRUE(ready);
        ASSERT_TRUE(novel->Root());
        novel->Root()->SetActive(true);
        presenter = novel->Root()->GetComponent<NovelPresenter>();
        stage = novel->Root()->GetComponent<NovelStage>();
    }

    void Play(const std::string& text) {
        novel->Player().Play(ScriptParser(novel->GetCast(), CommandRegistry::Instance()).Parse(text, "t", "t.novel"), 0);
    }
    // Paths are relative to the novel's root object. Tests take a null result to mean that the
    // part is not showing.
    GameObject* Find(const std::string& path) { return GameObject::Find(std::string(NovelEngine::kRootName) + "/" + path); }

    TempFolder folder;
    Engine engine;
    NovelEngine* novel = nullptr;
    NovelPresenter* presenter = nullptr;
    NovelStage* stage = nullptr;
};

} // namespace

TEST_F(PresentationTest, CharactersEnterAndStandInTheirPlaces) {
    Play("@bg demo_harbor cut\n@show mira at left slide\n@show bram grin at right fade\nmira: Hi.");
    // Leaves time for the slide and the fade to end, so the position and alpha below are final
    // values.
    engine.RunFrames(60);
    EXPECT_EQ(stage->ShownCharacters(), (std::vector<std::string>{"bram", "mira"}));
    GameObject* mira = Find("Characters/Character mira");
    ASSERT_TRUE(mira);
    Rect rect = mira->GetComponent<RectTransform>()->ScreenRect();
    // The place "left" puts the character's centre at 0.28 of the width, 0.28 * 1920 = 537.6, give
    // or take 2 pixels.
    EXPECT_NEAR(rect.x + rect.w / 2, 0.28f * 1920, 2);
    EXPECT_NEAR(mira->GetComponent<CanvasGroup>()->alpha, 1, 1e-4);
}

TEST_F(PresentationTest, TheBoxShowsTheSpeakerAndRevealsTheLine) {
    Play("mira: There you are! I've been calling you.\nThe wind turns.");
    engine.RunFrames(6);
    EXPECT_EQ(Find("Box/NamePlate/Name")->GetComponent<Text>()->text, "Mira");
    auto* line = Find("Box/Line")->GetComponent<RevealText>();
    EXPECT_EQ(line->text, "There you are! I've been calling you.");
    // After six frames the reveal has begun but is far from the line's 37 characters.
    EXPECT_GT(line->visibleCharacters, 0);
    EXPECT_LT(line->visibleCharacters, 10);
    EXPECT_FALSE(Find("Box/Continue"));

    // While text is still being revealed, a tap completes the line. The next tap, on a finished
    // line, moves on.
    presenter->OnTap();
    engine.RunFrames(20);
    EXPECT_TRUE(Find("Box/Continue")) << "a finished line shows the continue marker";
    EXPECT_NEAR(Find("Box")->GetComponent<CanvasGroup>()->alpha, 1, 1e-4);

    presenter->OnTap();
    engine.RunFrames(2);
    EXPECT_FALSE(Find("Box/NamePlate")) << "narration has no name";
    EXPECT_EQ(line->text, "The wind turns.");
}

TEST_F(PresentationTest, HidingTheBoxPausesAndATapBringsItBack) {
    novel->Player().SetAuto(true);
    Play("one\ntwo");
    engine.RunFrames(10);
    presenter->ToggleHidden();
    // Long enough that auto-forward would have left "one" if hiding the box did not hold it.
    engine.RunFrames(600);
    EXPECT_NEAR(Find("Box")->GetComponent<CanvasGroup>()->alpha, 0, 1e-4);
    EXPECT_EQ(novel->Player().Line()->text, "one") << "auto-forward waits while the reader looks at the picture";
    presenter->OnTap();
    EXPECT_FALSE(presenter->IsBoxHiddenByReader());
    // The hidden state ends with the tap itself, but the box needs some frames to fade back in.
    engine.RunFrames(20);
    EXPECT_NEAR(Find("Box")->GetComponent<CanvasGroup>()->alpha, 1, 1e-4);
}

TEST_F(PresentationTest, AnswersAreButtonsAndTheHistoryListsWhatWasRead) {
    // The @end keeps the cliff branch from running on into the beach branch.
    Play("mira: Which way?\n@choice \"The cliff path\" goto cliff\n@choice \"The beach\" goto beach\n"
         "@label cliff\nUp we go.\n@end\n@label beach\nDown we go.");
    // The first tap completes the question and the second goes on to the choices.
    presenter->OnTap();
    engine.Frame();
    presenter->OnTap();
    engine.RunFrames(2);
    GameObject* second = Find("Choices/Choice2");
    ASSERT_TRUE(second);
    Button* button = second->GetComponent<Button>();
    EXPECT_EQ(button->Label()->text, "The beach");
    button->Press();
    engine.RunFrames(2);
    EXPECT_FALSE(Find("Choices/Choice1"));
    EXPECT_EQ(novel->Player().Line()->text, "Down we go.");

    Find("Controls/History")->GetComponent<Button>()->Press();
    engine.RunFrames(2);
    std::vector<std::string> rows;
    for (Text* text : Find("History/Sheet/Scroll/Content")->GetComponentsInChildren<Text>())
        if (!text->text.empty()) rows.push_back(text->text);
    // The picked answer is listed with a marker in front. The other answer and "Up we go." are
    // absent because they were never chosen or read.
    EXPECT_EQ(rows, (std::vector<std::string>{"Mira", "Which way?", "\u25B8 The beach", "Down we go."}));
    EXPECT_TRUE(novel->Player().IsPaused());
}
