/*
 * Drives toggles, a slider, scroll views, a scrollbar and a text field with injected pointer and
 * keyboard input as well as direct calls, then checks their state and the events they raise. A
 * test builds its widgets, plays input, lets frames run until the injector is idle and reads the
 * result. Widgets are placed with y down from the top, while the pointer uses screen pixels with y
 * up, hence the 1080 - n in pointer positions.
 */
#include "tests/ui/UiTestScene.h"

#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalScrollbar.h"

#include <vector>

using namespace engine;

namespace {

class WidgetTest : public uitest::UiTestScene {
protected:
    // Sets the starting state silently and before the toggle joins the group, while there is no
    // group rule to apply to it.
    Toggle* MakeToggle(const std::string& name, GameObject* parent, float x, ToggleGroup* group, bool on) {
        GameObject* go = MakeImage(name, parent, x, 100, 100, 100)->GetGameObject();
        auto* toggle = go->AddComponent<Toggle>();
        toggle->SetIsOnWithoutNotify(on);
        toggle->SetGroup(group);
        return toggle;
    }
    Vec2 CenterOfToggle(Toggle* t) { return CenterOf(t->GetGameObject()); }
};

TEST_F(WidgetTest, ToggleGroupKeepsExactlyOneOn) {
    GameObject* canvas = MakeCanvas();
    GameObject* holder = MakeRect("Group", canvas, 0, 0, 1920, 400);
    auto* group = holder->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("A", holder, 100, group, false);
    Toggle* b = MakeToggle("B", holder, 300, group, false);
    Toggle* c = MakeToggle("C", holder, 500, group, false);
    // A and B write to one list, so the order of events across the two toggles is checked too; C
    // is not watched.
    std::vector<std::pair<char, bool>> changes;
    auto onA = a->onValueChanged.Subscribe([&](bool on) { changes.push_back({'a', on}); });
    auto onB = b->onValueChanged.Subscribe([&](bool on) { changes.push_back({'b', on}); });
    engine.Frame();  // the group's start turns the first toggle on
    EXPECT_TRUE(a->IsOn());

    Tap(CenterOfToggle(b));
    EXPECT_FALSE(a->IsOn());
    EXPECT_TRUE(b->IsOn());
    EXPECT_FALSE(c->IsOn());
    // Clicking the toggle that is on does not switch the group off.
    Tap(CenterOfToggle(b));
    EXPECT_TRUE(b->IsOn());
    // Switching off from code is refused just as the click was.
    b->SetIsOn(false);
    EXPECT_TRUE(b->IsOn());
    // A goes on at the group's start, then the tap on B turns A off before B reports on. The
    // second tap and the refused SetIsOn(false) add nothing.
    EXPECT_EQ(changes, (std::vector<std::pair<char, bool>>{{'a', true}, {'a', false}, {'b', true}}));

    // With switching off allowed, the last one can go off, and SetIsOn(true) moves the choice.
    group->allowSwitchOff = true;
    Tap(CenterOfToggle(b));
    EXPECT_FALSE(group->AnyTogglesOn());
    // C is on for a moment, then A takes over, so A alone is left in the list.
    c->SetIsOn(true);
    a->SetIsOn(true);
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{a}));
}

TEST_F(WidgetTest, SliderClampsAndFollowsThePointer) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeImage("Slider", canvas, 100, 100, 1000, 50)->GetGameObject();
    auto* slider = go->AddComponent<Slider>();
    slider->minValue = 10;
    slider->maxValue = 20;
    std::vector<float> seen;
    auto onChange = slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    struct Case {
        float set, expected;
    };
    // 25 and -3 are clamped to the nearer end. Infinity does not go to the maximum: the value
    // afterwards is 10, which is both the minimum and what -3 left behind.
    for (Case c : {Case{15, 15}, Case{25, 20}, Case{-3, 10}, Case{std::numeric_limits<float>::infinity(), 10}}) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.expected) << c.set;
    }
    slider->wholeNumbers = true;
    slider->SetValue(12.6f);
    EXPECT_FLOAT_EQ(slider->Value(), 13);
    // Must be off again, or the tap below could not give 17.5.
    slider->wholeNumbers = false;
    // Pressing at three quarters of the track; dragging past the end stops at the maximum.
    Tap({100 + 750, 1080 - 125.f});
    // The track runs from x 100 to 1100, so a press at 850 is 0.75 along it: 10 + 0.75 * 10 =
    // 17.5.
    EXPECT_NEAR(slider->Value(), 17.5f, 0.05f);
    Injector().Drag({850, 1080 - 125.f}, {1900, 1080 - 125.f}, 0.2f);
    Settle();
    EXPECT_FLOAT_EQ(slider->Value(), 20);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 1);
    // The current 20 lies outside the new range and is pulled down to 5.
    slider->SetRange(0, 5);
    EXPECT_FLOAT_EQ(slider->Value(), 5);
    EXPECT_FALSE(seen.empty());
}

class ScrollTest : public WidgetTest {
protected:
    // A 500 wide view over 2000 wide content, so the content position runs from 0 at the start to
    // -1500 at the end. The layout gives the rectangles their sizes before a test drags or reads
    // positions.
    ScrollRect* MakeScroll(ScrollMovement movement) {
        GameObject* canvas = MakeCanvas();
        GameObject* view = MakeImage("View", canvas, 100, 100, 500, 200)->GetGameObject();
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->movementType = movement;
        scroll->vertical = false;
        GameObject* content = MakeRect("Content", view, 0, 0, 2000, 200);
        scroll->content = content->GetComponent<RectTransform>();
        Layout();
        return scroll;
    }
    // Drags from the middle of the view and returns one frame after the injector is done. A
    // shorter time for the same distance means a faster release, and so a longer glide.
    void DragBy(float dx, float seconds = 0.2f) {
        Injector().Drag({350, 1080 - 200.f}, {350 + dx, 1080 - 200.f}, seconds);
        Settle();
    }
};

TEST_F(ScrollTest, ClampedContentNeverLeavesTheViewport) {
    ScrollRect* scroll = MakeScroll(ScrollMovement::Clamped);
    DragBy(300);  // towards the start: already there
    EXPECT_FLOAT_EQ(scroll->ContentPosition().x, 0);
    // Two such drags would already cover the 1500 of travel; the others push against the end.
    for (int i = 0; i < 4; ++i) DragBy(-900);
    engine.RunFrames(120);
    EXPECT_FLOAT_EQ(scroll->ContentPosition().x, -1500);  // 2000 wide in a 500 view
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().x, 1);
}

TEST_F(ScrollTest, ElasticContentSpringsBackAndInertiaCarriesOn) {
    ScrollRect* scroll = MakeScroll(ScrollMovement::Elastic);
    DragBy(300);
    EXPECT_GT(scroll->ContentPosition().x, 0);  // stretched past the start while held
    // Two seconds at 60 frames a second for the spring to bring the content back.
    engine.RunFrames(120);
    EXPECT_NEAR(scroll->ContentPosition().x, 0, 0.5f);

    DragBy(-200, 0.1f);
    // Read after the release, so whatever movement follows comes from inertia and not from the
    // pointer.
    float released = scroll->ContentPosition().x;
    engine.RunFrames(30);
    EXPECT_LT(scroll->ContentPosition().x, released - 10);  // glides on after release
    engine.RunFrames(600);
    // The glide has to end in exactly zero, not just in a very small speed.
    EXPECT_EQ(scroll->Velocity().x, 0);
    EXPECT_GE(scroll->ContentPosition().x, -1500.5f);
}

TEST_F(ScrollTest, ContentPositionCanBeSetAndRead) {
    ScrollRect* scroll = MakeScroll(ScrollMovement::Clamped);
    scroll->SetContentPosition({-700, 0});
    EXPECT_EQ(scroll->ContentPosition(), (Vec2{-700, 0}));
    EXPECT_NEAR(scroll->NormalizedPosition().x, 700.f / 1500.f, 1e-4);
    // Moving the content's transform, as code that restores a saved position does, is the same.
    Transform* t = scroll->content->GetTransform();
    // Bypasses the ScrollRect; the frame that follows comes before its position is read back.
    t->SetLocalPosition({t->LocalPosition().x - 100, t->LocalPosition().y, 0});
    engine.Frame();
    EXPECT_NEAR(scroll->ContentPosition().x, -800, 1e-3);
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_NEAR(scroll->ContentPosition().x, 0, 1e-3);
}

// A list four views long: the thumb is a quarter of the track and follows the content; dragging it
// scrolls; a list that fits shows no bar.
TEST_F(ScrollTest, VerticalScrollbarShowsAndMovesTheView) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = MakeImage("View", canvas, 100, 100, 500, 200)->GetGameObject();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->movementType = ScrollMovement::Clamped;
    scroll->horizontal = false;
    auto* content = MakeRect("Content", view, 0, 0, 500, 800)->GetComponent<RectTransform>();
    scroll->content = content;
    // Sits on the view's right edge, at screen x 590 to 600, which is why the drag below runs
    // along x 595.
    GameObject* track = MakeImage("Track", view, 490, 0, 10, 200)->GetGameObject();
    auto* thumb = MakeImage("Thumb", track, 0, 0, 10, 10)->GetComponent<RectTransform>();
    auto* bar = track->AddComponent<VerticalScrollbar>();
    bar->scrollRect = scroll;
    bar->thumb = thumb;
    Layout();
    engine.RunFrames(2);
    // The view shows 200 of 800, so the thumb takes a quarter of the 200 high track.
    EXPECT_FLOAT_EQ(thumb->Size().y, 50);
    EXPECT_FLOAT_EQ(thumb->anchoredPosition.y, 0);

    scroll->SetNormalizedPosition({0, 0.5f});
    engine.RunFrames(2);
    EXPECT_FLOAT_EQ(thumb->anchoredPosition.y, -75);  // half of the 150 it can travel

    // From the thumb's middle to below the track: the view goes to the end.
    Injector().Drag({595, 1080 - 200.f}, {595, 1080 - 320.f}, 0.2f);
    Settle();
    // Vertically the normalized position is 0 at the end of the list. The thumb's middle was 100 +
    // 75 + 25 = 200 down the screen; the drag moves it 120 down, more than the 75 left to travel.
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0, 1e-3);
    // The content moves up by its height less the view's: 800 - 200 = 600.
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-2);

    content->sizeDelta = {500, 150};
    Layout();
    engine.RunFrames(2);
    // The thumb's whole object goes inactive, but on the track it is the image that is switched
    // off; the track object also carries the VerticalScrollbar.
    EXPECT_FALSE(thumb->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(track->GetComponent<Image>()->Enabled());
}

TEST_F(WidgetTest, InputFieldTypesEditsAndEndsEdit) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeImage("Field", canvas, 100, 100, 600, 80)->GetGameObject();
    auto* label = MakeRect("Text", go, 0, 0, 600, 80)->AddComponent<Text>();
    auto* field = go->AddComponent<InputField>();
    field->textComponent = label;
    // Counts characters, not bytes: the text expected below has 8 characters but takes 12 bytes in
    // UTF-8.
    field->characterLimit = 8;
    std::vector<std::string> ended;
    auto onEnd = field->onEndEdit.Subscribe([&](const std::string& s) { ended.push_back(s); });
    engine.Frame();

    Tap(CenterOf(go));
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(InputSystem::Current()->textInputWanted);
    Injector().TypeText("안녕 hi!");
    // Lets the typed text arrive before the next key is pressed.
    engine.RunFrames(2);
    Injector().KeyPress(KeyCode::Backspace);
    Settle();
    Injector().KeyPress(KeyCode::Left);
    Settle();
    // Backspace has removed the "!", leaving five characters, and Left has put the caret before
    // the "i", so the digits go in there.
    Injector().TypeText("123456");  // only three fit under the limit of 8
    engine.RunFrames(2);
    EXPECT_EQ(field->GetText(), "안녕 h123i");
    Injector().KeyPress(KeyCode::Return);
    Settle();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"안녕 h123i"}));

    // Password fields show dots; a press elsewhere ends the edit too.
    field->contentType = InputContentType::Password;
    field->SetText("abc");
    // One dot for each character, and the label is right straight after SetText, with no frame in
    // between.
    EXPECT_EQ(label->text, "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    Tap(CenterOf(go));
    EXPECT_TRUE(field->IsFocused());
    // The lower right of the screen, well away from the field near the top left.
    Tap({1800, 100});
    EXPECT_FALSE(field->IsFocused());
    // The press elsewhere adds the second entry; setting the text from code added none.
    EXPECT_EQ(ended.size(), 2u);
}

} // namespace
