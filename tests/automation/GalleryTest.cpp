/*
 * Runs the demo's Gallery scene in an engine and works it as a player would, through driver
 * scripts. The fixture installs the presentation, registers component types and loads the scene
 * anew for each test. A test then passes script text to a helper that parses it, steps the engine
 * until the script ends and returns a failure text, empty on success. After that the test reads
 * the scene objects directly for what a script doesn't check, such as sound state, scale, position
 * or cell counts. Scripts in one test run on the same scene, so each starts where the previous one
 * ended.
 */
#include "apps/lumivale/demo/DemoComponents.h"
#include "apps/lumivale/demo/WidgetGallery.h"
#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/DriverScript.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/WorldText.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A new fixture object, and so a new engine, is made for each test; coins spent or toggles clicked
// in one test don't reach another.
class GalleryTest : public ::testing::Test {
protected:
    // Order matters: the presentation, the tween system and the component types are in place
    // before the scene loads, since the scene file wires widgets from them. The ASSERT lines end
    // the set-up at the first failure, so no test body runs with a null gallery.
    void SetUp() override {
        PresentationOptions options;
        options.contentDirectory = ContentFolder::Path().string();
        std::string error;
        ASSERT_TRUE(InstallPresentation(engine, options, error)) << error;
        engine.AddSystem<TweenSystem>();
        AudioSystem::RegisterComponents();
        RegisterAnimComponents();
        lumivale::RegisterDemoComponents();
        ASSERT_NE(engine.Scenes().LoadSceneNow("Gallery"), nullptr);
        gallery = GameObject::Find("Gallery")->GetComponent<lumivale::WidgetGallery>();
        ASSERT_NE(gallery, nullptr);
    }

    // Runs a driver script to its end; the failure, if any.
    std::string Drive(const std::string& script) {
        // A parse error, a timeout and a failed step all come back as text, so callers compare
        // with "" and the test log shows the reason.
        std::vector<DriverStep> steps;
        std::string error;
        if (!DriverScript::Parse(script, steps, error)) return error;
        // The steps are moved into a driver that the engine keeps as a system, so the reference
        // stays usable while RunUntil steps the engine. Each call adds a driver of its own.
        auto& driver = engine.AddSystem<AutomationDriver>(std::move(steps), "gallery");
        if (!engine.RunUntil([&] { return driver.Finished(); }, 3000)) return "the script did not finish";
        return driver.Failure();
    }
    AudioSource* Sound(const std::string& name) { return GameObject::Find("Gallery/Sounds/" + name)->GetComponent<AudioSource>(); }
    // Counts by each pickup's own active flag, so the result doesn't depend on whether a parent
    // such as the stage is hidden.
    int PickupsLeft() {
        int left = 0;
        for (auto& pickup : gallery->pickups) left += pickup->ActiveSelf() ? 1 : 0;
        return left;
    }

    Engine engine{Engine::Options{true, 1.f / 60.f}};
    // Points into the loaded scene, which belongs to the engine; it is not to be deleted here.
    lumivale::WidgetGallery* gallery = nullptr;
};

// Every widget of the gallery is wired in its content file; each does what its label says.
TEST_F(GalleryTest, ButtonsAndTogglesDoWhatTheirLabelsSay) {
    EXPECT_TRUE(Sound("Music")->IsPlaying());
    // The name is set directly, before the script runs, because the later Confirm click puts it
    // into the welcome toast.
    GameObject::Find("Canvas/Panel/NameField")->GetComponent<InputField>()->SetText("Tilda");
    // The wallet figures follow from each other: 90 after paying 30 means it began at 120, and the
    // next two Buy clicks together take 80, down to 10, with a refusal as the last toast. The
    // notice and the shop are closed before the panel behind them is used.
    ASSERT_EQ(Drive("wait-scene Gallery 1\n"
                    "expect-text Canvas/MessageBox/Subject Notice\n"
                    "click-text Continue\n"
                    "click-text Shop\n"
                    "wait-active Canvas/Shop 1\n"
                    "click Canvas/Shop/Card/Energy/Buy\n"
                    "expect-text Canvas/Shop/Card/Wallet/Amount 90\n"
                    "expect-text Canvas/Toast/Text \"Bought for 30 coins\"\n"
                    "click Canvas/Shop/Card/Heart/Buy\n"
                    "click Canvas/Shop/Card/Gift/Buy\n"
                    "expect-text Canvas/Shop/Card/Wallet/Amount 10\n"
                    "expect-text Canvas/Toast/Text \"Not enough coins\"\n"
                    "click-text Close\n"
                    "click-text Confirm\n"
                    "expect-text Canvas/Toast/Text \"Welcome, Tilda!\"\n"
                    "click Canvas/Panel/Effects\n"
                    "click Canvas/Panel/Music\n"
                    "drag 486 542 196 542 0.3\n"
                    "click-text Play\n"
                    "wait 1\n"),
              "");
    // Find gives nothing for a closed or hidden object, which is how these tests check that
    // something went away.
    EXPECT_FALSE(GameObject::Find("Canvas/MessageBox"));
    EXPECT_FALSE(GameObject::Find("Canvas/Shop"));
    EXPECT_FALSE(Sound("Click")->Mute());  // effects on
    EXPECT_FALSE(Sound("Music")->IsPlaying());
    // The drag set the volume to about 0.2; the value holds although the music was switched off
    // just before. The tolerance allows for the slider's pixel positions.
    EXPECT_NEAR(Sound("Music")->Volume(), 0.2f, 0.05f);
    EXPECT_TRUE(gallery->Flying());
    EXPECT_LT(PickupsLeft(), 5);  // the bird picks up what it flies through
    // No script is needed here: the flight ends by itself, so the engine is stepped until it does.
    ASSERT_TRUE(engine.RunUntil([&] { return !gallery->Flying(); }, 1200));
    EXPECT_EQ(PickupsLeft(), 5);  // and the stage is set again once it is back

    ASSERT_EQ(Drive("click Canvas/Panel/ModeGroup/Skin\n"
                    "wait 0.5\n"
                    "expect-active Flight/Sparkles\n"),
              "");
    EXPECT_FALSE(GameObject::Find("Flight/Stage"));  // the stage's pickups make way for the skin
    // The skin enlarges the bird, and going back to the stage below has to restore a scale of
    // exactly 1.
    EXPECT_GT(gallery->bird->LocalScale().x, 1.5f);
    ASSERT_EQ(Drive("click Canvas/Panel/ModeGroup/Stage\nwait 0.5\nexpect-active Flight/Stage\n"), "");
    EXPECT_FLOAT_EQ(gallery->bird->LocalScale().x, 1.f);
    // Checked last, so it covers the sprite names looked up during all the steps above.
    EXPECT_TRUE(SpriteLibrary::Instance().MissingNames().empty());
}

TEST_F(GalleryTest, QuitInTheNoticeLeavesTheStage) {
    // Taken before Play, since leaving the stage must put the bird back on this very position, not
    // just near it.
    const Vec3 start = gallery->bird->Position();
    ASSERT_EQ(Drive("click-text Play\nwait 0.5\nclick-text Quit\n"
                    "expect-text Canvas/Toast/Text \"You left the stage\"\n"),
              "");
    EXPECT_FALSE(gallery->Flying());
    EXPECT_EQ(gallery->bird->Position(), start);
    EXPECT_FALSE(GameObject::Find("Canvas/MessageBox"));
}

// The tabs open the motion, layout, list, timeline and world text pages; each page plays as shown.
TEST_F(GalleryTest, PagesAnimateLayOutScrollAndPlayTheirTimeline) {
    // The wait lets the gift's opening play out, so the checks below see the Opened state and its
    // rewards instead of a transition.
    ASSERT_EQ(Drive("click-text Continue\n"
                    "click Canvas/Tabs/Motion\n"
                    "expect-active Canvas/MotionPage\n"
                    "click-text Open\n"
                    "click-text \"Show a toast\"\n"
                    "expect-text Canvas/Toast/Text \"Saved to your album\"\n"
                    "wait 1.5\n"),
              "");
    EXPECT_FALSE(GameObject::Find("Canvas/Panel"));
    EXPECT_TRUE(GameObject::Find("Canvas/MotionPage/GiftCard/Gift")->GetComponent<Animator>()->IsInState("Opened"));
    EXPECT_TRUE(GameObject::Find("Canvas/MotionPage/GiftCard/Gift/Rewards/Heart"));
    ASSERT_EQ(Drive("wait 1.5\n"), "");
    EXPECT_FALSE(GameObject::Find("Canvas/Toast"));  // hidden by its own clip's end

    ASSERT_EQ(Drive("click Canvas/Tabs/Layout\n"
                    "click Canvas/LayoutPage/Column/Later\n"
                    "wait 0.1\n"),
              "");
    EXPECT_FALSE(GameObject::Find("Canvas/MotionPage"));
    // The sum is 262; the short wait after the click gives the layout time to settle on it.
    EXPECT_NEAR(GameObject::Find("Canvas/LayoutPage/Column/Board")->GetComponent<RectTransform>()->Size().y, 24 + 2 * 100 + 14 + 24, 0.5f);

    ASSERT_EQ(Drive("click Canvas/Tabs/List\n"
                    "expect-text Canvas/ListPage/Wardrobe/Content/RowTemplate/Detail \"Row 1 of 1,000\"\n"
                    "click-text \"Row 500\"\n"
                    "wait 0.1\n"),
              "");
    auto* list = GameObject::Find("Canvas/ListPage/Wardrobe")->GetComponent<RecyclingListView>();
    // Cells are found by zero-based index, so "Row 500" is 499. At most 8 cells may exist for the
    // 1,000 rows, which proves that the jump reused cells instead of creating one per row.
    ASSERT_NE(list->ActiveCellFor(499), nullptr);
    EXPECT_LE(list->CreatedCellCount(), 8u);
    // rfind with position 0 returns 0 only if the text starts with the prefix; the last visible
    // row is left open.
    EXPECT_EQ(GameObject::Find("Canvas/ListPage/Status")->GetComponent<Text>()->text.rfind("Rows 500–", 0), 0u);

    // The captions are waited for, not expected at once, because they change while the timeline
    // plays.
    ASSERT_EQ(Drive("click Canvas/Tabs/Timeline\n"
                    "wait-text Canvas/TimelinePage/Stage/Caption \"At the top\" 2\n"
                    "wait-text Canvas/TimelinePage/Stage/Caption \"Landed! Play it again?\" 7\n"
                    "click Canvas/Tabs/World\n"
                    "expect-active World/Guides/Title\n"
                    "click-text Fade\n"
                    "wait 0.6\n"),
              "");
    EXPECT_LT(GameObject::Find("World/Guides/Title")->GetComponent<WorldText>()->Alpha(), 0.1f);
    EXPECT_TRUE(SpriteLibrary::Instance().MissingNames().empty());
}

} // namespace
